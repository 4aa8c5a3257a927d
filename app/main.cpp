// Placeholder start until the weekly window lands.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ルカノート"));
    w.show();
    return app.exec();
}
