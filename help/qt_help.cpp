#include "help/qt_help.h"

#include <QCoreApplication>

#include "base/diary_error.h"
#include "app/qt_app_context.h"
#include "app/qt_error_report.h"
#include "platform/qt_program_launcher.h"

namespace diary {

void runHelpCommand(QWidget* window, AppContext& context) {
    reportErrors(window, context.boxes, [&] {
        if (!context.launcher)
            throw DiaryError(err::FileNotFound, "ヘルプを表示するプログラムを起動できません。");
        // The help is installed with the program, beside its executable (not with the
        // diary's data, which may live elsewhere).
        openProgramHelp(*context.launcher, QCoreApplication::applicationDirPath());
    });
}

}  // namespace diary
