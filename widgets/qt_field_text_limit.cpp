#include "widgets/qt_field_text_limit.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "context/qt_message_boxes.h"
#include "text/cp932.h"

namespace diary {
namespace {

// The box's text as it is stored, one code point at a time: a line break is two bytes.
std::size_t bytesOfCodePoint(char32_t c) {
    if (c == U'\n' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator) return 2;
    return cp932::encode(QString::fromUcs4(&c, 1).toStdString()).size();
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
        // The longest start of the insertion that fits, in whole characters.
        const QList<uint> chars = inserted.toUcs4();
        int keep = 0;  // in UTF-16 units
        qsizetype kept = 0;
        for (std::size_t used = 0; kept < chars.size(); ++kept) {
            const std::size_t b = bytesOfCodePoint(chars[kept]);
            if (used + b > room) break;
            used += b;
            keep += QChar::requiresSurrogates(chars[kept]) ? 2 : 1;
        }
        const qsizetype leftOut = chars.size() - kept;
        if (leftOut == 0) return;
        cutting_ = true;
        QTextCursor cursor(box_.document());
        cursor.joinPreviousEditBlock();
        cursor.setPosition(position + keep);
        cursor.setPosition(position + added, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        cutting_ = false;
        if (chars.size() == 1) {
            QApplication::beep();
            return;
        }
        // Said once the edit is over, outside the document's own change.
        QTimer::singleShot(0, this, [this, leftOut] { tell(static_cast<int>(leftOut)); });
    }

    void tell(int leftOut) {
        const QString text = QStringLiteral(
                                 "入りきらない%1文字は入れませんでした。"
                                 "この欄に入るのは%2バイト（全角%3文字）までです。")
                                 .arg(leftOut)
                                 .arg(bytes_)
                                 .arg(bytes_ / 2);
        boxes_.show(box_.window(), text, box_.window()->windowTitle(), MsgIcon::None,
                    MsgButtons::Ok);
    }

    QPlainTextEdit& box_;
    const std::size_t bytes_;
    MessageBoxes& boxes_;
    bool cutting_ = false;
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

}  // namespace diary
