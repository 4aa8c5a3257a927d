#include "support_qt/qt_fakes.h"

namespace diary::testing {

MsgAnswer ScriptedBoxes::show(QWidget*, const QString& text, const QString& title, MsgIcon icon,
                              MsgButtons buttons) {
    shown.push_back({text, title, icon, buttons});
    if (answers.empty()) return MsgAnswer::Ok;
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

}  // namespace diary::testing
