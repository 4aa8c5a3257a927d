#include "app/diary_application.h"

#include <QWidget>

#include "context/qt_error_report.h"

namespace diary {

DiaryApplication::DiaryApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DiaryApplication::notify(QObject* receiver, QEvent* event) {
    if (boxes_ == nullptr) return QApplication::notify(receiver, event);
    bool handled = false;
    reportErrors(activeWindow(), *boxes_, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void DiaryApplication::useShownName(QWidget& firstWindow) {
    // The window class is taken from the application's name when the first native window
    // is made, and kept for all that follow.
    (void)firstWindow.winId();
    QCoreApplication::setApplicationName(kShownName);
}

}  // namespace diary
