// The yardstick of the start-up measurement: a bare Qt main window with one menu.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.menuBar()
        ->addMenu(QStringLiteral("File"))
        ->addAction(QStringLiteral("Quit"), &app, &QApplication::quit);
    window.resize(478, 398);
    window.show();
    return app.exec();
}
