#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace diary {

enum class MsgIcon { None, Exclamation, Information, Question, Critical };
enum class MsgButtons { Ok, OkCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Retry };

// Modal message boxes. Production shows QMessageBox; tests script the answers and
// record what was asked.
class MessageBoxes {
  public:
    virtual ~MessageBoxes() = default;
    // An empty title shows the program's name, as a box given no title does.
    virtual MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                           MsgButtons buttons) = 0;
    // A box with the program's title and an OK button whose technical `detail` is shown
    // only when asked for, by its 「詳細」 button. By default: `text` alone.
    virtual void showDetailed(QWidget* parent, const QString& text, const QString& detail,
                              MsgIcon icon);
    // A question answered by one of `choices` (button captions, the first the default)
    // or by 「キャンセル」 and Esc: the index of the choice, -1 for none.
    virtual int choose(QWidget* parent, const QString& text, const QStringList& choices) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
  public:
    MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;
    void showDetailed(QWidget* parent, const QString& text, const QString& detail,
                      MsgIcon icon) override;
    int choose(QWidget* parent, const QString& text, const QStringList& choices) override;
};

// The program's default title for boxes given none: "ルカノート".
QString defaultBoxTitle();

}  // namespace diary
