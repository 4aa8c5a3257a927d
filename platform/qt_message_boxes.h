#pragma once

#include <QString>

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
    virtual MsgAnswer show(QWidget* parent, const QString& text, const QString& title,
                           MsgIcon icon, MsgButtons buttons) = 0;
};

class QtMessageBoxes final : public MessageBoxes {
public:
    MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;
};

// The program's default title for boxes given none: "ルカノート".
QString defaultBoxTitle();

}  // namespace diary
