#include "support_qt/qt_app.h"

#include <QApplication>

#include "drawing/qt_fonts.h"

namespace diary::testing {

QApplication& qtApp() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rukanote-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    installFontSubstitutions();
    return *app;
}

}  // namespace diary::testing
