// The yardstick of the start-up measurement: a bare Qt main window with one menu. With
// --hidden it is made but never shown: the floor of a program idle in the background.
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
    if (!app.arguments().contains(QStringLiteral("--hidden"))) window.show();
    return app.exec();
}
