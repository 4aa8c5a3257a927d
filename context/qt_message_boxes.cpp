/*
 * Shows modal QMessageBox windows built from the program's own icon and button enums, and turns
 * the button pressed back into an answer or an index. Each call builds its box on the stack,
 * blocks in exec and reads the result afterwards, so nothing is kept between calls. The box with
 * technical detail uses a subclass that relabels Qt's detail button once it is shown.
 */
#include "context/qt_message_boxes.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace diary {

QString defaultBoxTitle() {
    return QStringLiteral("ルカノート");
}

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A box whose detail button reads 「詳細」. Qt's own caption is "Show Details..." in its
// catalogue's words, set again at each press by a handler that the box connects when it
// is shown: the caption is set here after that handler, from then on.
class DetailBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    // The relabelling runs at the first show only, after the base class has handled the event. A
    // box given no detail has no button with Qt's caption, so the loop then changes nothing.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (labelled_) return;
        labelled_ = true;
        const QString qtCaption = QMessageBox::tr("Show Details...");
        for (auto* button : findChildren<QPushButton*>()) {
            if (button->text() != qtCaption) continue;
            button->setObjectName(QStringLiteral("detailButton"));
            button->setText(QStringLiteral("詳細"));
            // The open state lives in the lambda: the first press makes it true and the caption
            // 「詳細を閉じる」, the second brings back 「詳細」. The button is also the context object, so the
            // connection ends with it and the captured pointer is not used after its deletion.
            connect(button, &QPushButton::clicked, button, [button, open = false]() mutable {
                open = !open;
                button->setText(open ? QStringLiteral("詳細を閉じる") : QStringLiteral("詳細"));
            });
        }
    }

  private:
    bool labelled_ = false;
};

}  // namespace

// Goes through the virtual show, so a class that overrides only show and choose gets this box by
// way of its own show.
void MessageBoxes::showDetailed(QWidget* parent, const QString& text, const QString&,
                                MsgIcon icon) {
    show(parent, text, QString(), icon, MsgButtons::Ok);
}

void QtMessageBoxes::showDetailed(QWidget* parent, const QString& text, const QString& detail,
                                  MsgIcon icon) {
    DetailBox box(parent);
    box.setWindowTitle(defaultBoxTitle());
    box.setText(text);
    box.setIcon(boxIcon(icon));
    box.setStandardButtons(QMessageBox::Ok);
    if (!detail.isEmpty()) box.setDetailedText(detail);
    box.exec();
}

// The buttons are kept in the order of `choices`, so a position in the vector is the index to
// return. An empty list leaves 「キャンセル」 as the only button.
int QtMessageBoxes::choose(QWidget* parent, const QString& text, const QStringList& choices) {
    QMessageBox box(parent);
    box.setWindowTitle(defaultBoxTitle());
    box.setText(text);
    box.setIcon(QMessageBox::Question);
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    QAbstractButton* cancel = box.addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    if (!buttons.empty()) box.setDefaultButton(qobject_cast<QPushButton*>(buttons.front()));
    // Qt counts Esc or closing the window as a press of the escape button, so both end in -1 like
    // 「キャンセル」 itself.
    box.setEscapeButton(cancel);
    box.exec();
    // Comparing pointers, not captions, tells two choices with the same words apart. With three
    // choices and the second pressed, the result is 1.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    }
    return -1;
}

MsgAnswer QtMessageBoxes::show(QWidget* parent, const QString& text, const QString& title,
                               MsgIcon icon, MsgButtons buttons) {
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? defaultBoxTitle() : title);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    if (buttons == MsgButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
    } else if (buttons == MsgButtons::RetryCancel) {
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Retry);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // A box with OK alone answers Ok even on Esc, as Qt takes a single button for the escape
    // button. In the other two sets Esc gives Cancel.
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Retry:
            return MsgAnswer::Retry;
        default:
            return MsgAnswer::Cancel;
    }
}

}  // namespace diary
