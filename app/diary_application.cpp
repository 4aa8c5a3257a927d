#include "app/diary_application.h"

#include "context/qt_error_report.h"

namespace diary {

DiaryApplication::DiaryApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DiaryApplication::notify(QObject* receiver, QEvent* event) {
    if (boxes_ == nullptr) return QApplication::notify(receiver, event);
    bool handled = false;
    reportErrors(activeWindow(), *boxes_, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace diary
