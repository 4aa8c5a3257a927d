#include "support_qt/qt_accessibility_bus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "support_qt/qt_app.h"
#include "support_qt/qt_processes.h"

namespace diary::testing {
namespace {

const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kPython = QStringLiteral("/usr/bin/python3");

QProcessEnvironment busEnvironment(const QString& bus, const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    env.insert(QStringLiteral("DISPLAY"), display);
    return env;
}

// Runs a helper to its end, returning its exit code (-1 when it did not start or end).
int run(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        stopProcess(p);
        return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

struct AccessibilityBus::Processes {
    // The launcher puts the accessibility bus's socket in the user's runtime folder (or
    // ~/.cache without one) under a name that does not tell test programs apart: each test
    // program gets a folder of its own, or two at once share one socket and the first to end
    // takes it from the other.
    QTemporaryDir runtime;
    PrivateBus bus;
    VirtualScreen screen;
    QProcess launcher;
};

AccessibilityBus& AccessibilityBus::get() {
    // Ended at the program's end, after the tests and before the application object, so
    // that the bus, its screen and the launcher go with the program.
    static AccessibilityBus bus;
    return bus;
}

AccessibilityBus::AccessibilityBus() {
    for (const char* tool : {"dbus-daemon", "dbus-send", "Xvfb"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing_ += QString::fromLatin1(tool) + QLatin1Char(' ');
    }
    if (!QFile::exists(kLauncher)) missing_ += QStringLiteral("at-spi2-core ");
    if (run(kPython, {QStringLiteral("-c"), QStringLiteral("import pyatspi")},
            QProcessEnvironment::systemEnvironment()) != 0)
        missing_ += QStringLiteral("python3-pyatspi ");
    if (!missing_.isEmpty()) return;
    processes_ = std::make_unique<Processes>();
    const QString bus = processes_->bus.address();
    const QString display = processes_->screen.name();
    if (bus.isEmpty() || display.isEmpty() || !processes_->runtime.isValid()) {
        missing_ = QStringLiteral("a private bus and screen");
        return;
    }
    const QProcessEnvironment env = busEnvironment(bus, display);
    QProcessEnvironment launcherEnv = env;
    launcherEnv.insert(QStringLiteral("XDG_RUNTIME_DIR"), processes_->runtime.path());
    processes_->launcher.setProcessEnvironment(launcherEnv);
    endWithThisProgram(processes_->launcher);
    processes_->launcher.start(kLauncher, {QStringLiteral("--launch-immediately")});
    // The launcher is ready when it answers for the accessibility bus's address.
    const QDeadlineTimer deadline(10000);
    while (run(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus.GetAddress")},
               env) != 0) {
        if (deadline.hasExpired()) {
            missing_ = QStringLiteral("an accessibility bus that starts");
            return;
        }
        QThread::msleep(100);
    }
    // This program's widgets on that screen, with Qt's bridge to the bus always on.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    qputenv("DISPLAY", display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qtApp();
}

AccessibilityBus::~AccessibilityBus() {
    if (processes_) stopProcess(processes_->launcher);
}

QJsonObject AccessibilityBus::tree() {
    QProcess reader;
    reader.setProcessEnvironment(
        busEnvironment(processes_->bus.address(), processes_->screen.name()));
    reader.start(kPython, {QStringLiteral(RUKANOTE_SOURCE_DIR "/tests/accessibility/atspi_tree.py"),
                           QString::number(QCoreApplication::applicationPid())});
    // The event loop answers the reader's requests at once while it waits for its end.
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    if (reader.state() != QProcess::NotRunning) loop.exec();
    if (reader.state() != QProcess::NotRunning) stopProcess(reader);
    const QByteArray out = reader.readAllStandardOutput();
    const QJsonObject tree = QJsonDocument::fromJson(out).object();
    if (tree.isEmpty())
        qWarning("atspi_tree.py (exit %d): %s %s", reader.exitCode(),
                 reader.readAllStandardError().constData(), out.left(300).constData());
    return tree;
}

QStringList AccessibilityBus::focusEvents(const std::function<void()>& act) {
    QProcess listener;
    listener.setProcessEnvironment(
        busEnvironment(processes_->bus.address(), processes_->screen.name()));
    listener.start(kPython,
                   {QStringLiteral(RUKANOTE_SOURCE_DIR "/tests/accessibility/atspi_focus.py"),
                    QString::number(QCoreApplication::applicationPid()), QStringLiteral("4")});
    // Ready when it says so; the event loop answers its first requests meanwhile.
    const QDeadlineTimer ready(10000);
    while (!listener.canReadLine() && !ready.hasExpired() &&
           listener.state() != QProcess::NotRunning) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        listener.waitForReadyRead(10);
    }
    listener.readLine();  // "ready"
    // The bridge hears of the new listener by a signal of the bus before it sends events.
    const QDeadlineTimer settle(500);
    while (!settle.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    act();
    QEventLoop loop;
    QObject::connect(&listener, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    if (listener.state() != QProcess::NotRunning) loop.exec();
    stopProcess(listener);
    QStringList heard;
    for (const QByteArray& line : listener.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty()) heard << QString::fromUtf8(line);
    }
    return heard;
}

std::vector<QJsonObject> findNodes(const QJsonObject& tree,
                                   const std::function<bool(const QJsonObject&)>& match) {
    std::vector<QJsonObject> found;
    if (match(tree)) found.push_back(tree);
    for (const QJsonValue child : tree.value(QStringLiteral("children")).toArray()) {
        for (QJsonObject& o : findNodes(child.toObject(), match)) found.push_back(std::move(o));
    }
    return found;
}

QJsonObject findNode(const QJsonObject& tree, const QString& role, const QString& name) {
    const auto found = findNodes(tree, [&](const QJsonObject& o) {
        return o.value(QStringLiteral("role")).toString() == role &&
               o.value(QStringLiteral("name")).toString() == name;
    });
    return found.empty() ? QJsonObject() : found.front();
}

QStringList namesOfRole(const QJsonObject& tree, const QString& role) {
    QStringList names;
    for (const QJsonObject& o : findNodes(tree, [&](const QJsonObject& n) {
             return n.value(QStringLiteral("role")).toString() == role;
         })) {
        names << o.value(QStringLiteral("name")).toString();
    }
    return names;
}

}  // namespace diary::testing
