#include "widgets/qt_field_text_limit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "context/qt_message_boxes.h"
#include "text/cp932.h"

namespace diary {
namespace {

// The box's text as it is stored, one code point at a time: a line break is two bytes.
std::size_t bytesOfCodePoint(char32_t c) {
    if (c == U'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) return 2;
    return cp932::encode(QString::fromUcs4(&c, 1).toStdString()).size();
}

// The longest start of a text that fits in `room` bytes, in whole characters: a
// double-byte character is kept whole or not at all.
struct Fitting {
    int units = 0;          // UTF-16 units kept
    qsizetype leftOut = 0;  // characters left out
};
Fitting fittingStart(const QString& text, std::size_t room) {
    const QList<uint> chars = text.toUcs4();
    Fitting fit;
    qsizetype kept = 0;
    for (std::size_t used = 0; kept < chars.size(); ++kept) {
        const std::size_t b = bytesOfCodePoint(chars[kept]);
        if (used + b > room) break;
        used += b;
        fit.units += QChar::requiresSurrogates(chars[kept]) ? 2 : 1;
    }
    fit.leftOut = chars.size() - kept;
    return fit;
}

// What was left out is never left out in silence: a single character that was typed is
// refused with a beep, and the characters left out of a longer insertion (a paste, a
// converted word) are counted in a box, once the edit is over.
void tellLeftOut(QWidget& box, std::size_t bytes, qsizetype leftOut, bool typedOne,
                 MessageBoxes& boxes) {
    if (leftOut == 0) return;
    if (typedOne) {
        QApplication::beep();
        return;
    }
    const QPointer<QWidget> alive(&box);
    QTimer::singleShot(0, &box, [alive, bytes, leftOut, &boxes] {
        if (!alive) return;
        const QString text = QStringLiteral(
                                 "入りきらない%1文字は入れませんでした。"
                                 "この欄に入るのは%2バイト（全角%3文字）までです。")
                                 .arg(leftOut)
                                 .arg(bytes)
                                 .arg(bytes / 2);
        boxes.show(alive->window(), text, alive->window()->windowTitle(), MsgIcon::None,
                   MsgButtons::Ok);
    });
}

class FieldTextLimit : public QObject {
  public:
    FieldTextLimit(QPlainTextEdit& box, std::size_t bytes, MessageBoxes& boxes)
        : QObject(&box), box_(box), bytes_(bytes), boxes_(boxes) {
        connect(box.document(), &QTextDocument::contentsChange, this, &FieldTextLimit::changed);
    }

  private:
    void changed(int position, int /*removed*/, int added) {
        if (cutting_ || added <= 0) return;
        const QString text = box_.toPlainText();
        if (fieldBytesOf(text) <= bytes_) return;
        // The document counts its last block's end as one more character than the text.
        position = std::min(position, static_cast<int>(text.size()));
        added = std::min(added, static_cast<int>(text.size()) - position);
        const QString inserted = text.mid(position, added);
        const std::size_t others =
            fieldBytesOf(text.left(position)) + fieldBytesOf(text.mid(position + added));
        const std::size_t room = others >= bytes_ ? 0 : bytes_ - others;
        const Fitting fit = fittingStart(inserted, room);
        if (fit.leftOut == 0) return;
        const int keep = fit.units;
        cutting_ = true;
        QTextCursor cursor(box_.document());
        cursor.joinPreviousEditBlock();
        cursor.setPosition(position + keep);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        cutting_ = false;
        tellLeftOut(box_, bytes_, fit.leftOut, inserted.toUcs4().size() == 1, boxes_);
    }

    QPlainTextEdit& box_;
    const std::size_t bytes_;
    MessageBoxes& boxes_;
    bool cutting_ = false;
};

// A single-line box checks each edit before it takes it: its text before the edit fits,
// and what an edit inserts (a key, a converted word, a paste) ends at the cursor, so what
// does not fit is the end of the insertion, cut off back from the cursor.
class FieldByteValidator : public QValidator {
  public:
    FieldByteValidator(QLineEdit& box, std::size_t bytes, MessageBoxes& boxes)
        : QValidator(&box), box_(box), bytes_(bytes), boxes_(boxes), last_(box.text()) {}

    State validate(QString& text, int& cursor) const override {
        if (fieldBytesOf(text) > bytes_) {
            cursor = std::clamp(cursor, 0, static_cast<int>(text.size()));
            // Whatever the box holds after the cursor stays; the text before it is kept
            // from its start as far as it fits with that.
            const std::size_t after = fieldBytesOf(text.mid(cursor));
            const QString before = text.left(cursor);
            const Fitting fit = fittingStart(before, after >= bytes_ ? 0 : bytes_ - after);
            const bool typedOne = text.toUcs4().size() == last_.toUcs4().size() + 1;
            text = before.left(fit.units) + text.mid(cursor);
            cursor = fit.units;
            tellLeftOut(box_, bytes_, fit.leftOut, typedOne, boxes_);
        }
        last_ = text;
        return Acceptable;
    }

  private:
    QLineEdit& box_;
    const std::size_t bytes_;
    MessageBoxes& boxes_;
    mutable QString last_;  // the text the box took last, before the edit being checked
};

}  // namespace

std::size_t fieldBytesOf(const QString& text) {
    std::size_t n = 0;
    for (const uint c : text.toUcs4()) n += bytesOfCodePoint(c);
    return n;
}

void limitToFieldBytes(QPlainTextEdit& box, std::size_t bytes, MessageBoxes& boxes) {
    new FieldTextLimit(box, bytes, boxes);
}

void limitToFieldBytes(QLineEdit& box, std::size_t bytes, MessageBoxes& boxes) {
    box.setValidator(new FieldByteValidator(box, bytes, boxes));
}

}  // namespace diary
