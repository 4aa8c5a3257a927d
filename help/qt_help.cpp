#include "help/qt_help.h"

#include <QCoreApplication>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "help/help_command.h"
#include "help/qt_help_window.h"

namespace diary {

void runHelpCommand(QWidget* window, AppContext& context) {
    reportErrors(window, context.boxes, [&] {
        // The manual is installed with the program, found from its executable (not with
        // the diary's data, which may live elsewhere).
        const auto manual = help::findManual(
            context.programDirectory.empty()
                ? std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                : context.programDirectory);
        if (manual.empty())
            throw DiaryError(err::FileNotFound, "マニュアル " + std::string(help::kManualFileName) +
                                                    " が見つかりません。");
        showHelpWindow(context, manual);
    });
}

}  // namespace diary
