#include "platform/qt_command.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

namespace diary {

CommandResult runCommand(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit) {
    QProcess process;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });

    const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (gui) QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    process.start(program, arguments);
    deadline.start(limit);
    // The loop also ends when the application quits; the wait goes on regardless.
    while (process.state() != QProcess::NotRunning && !timedOut)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const bool killed = timedOut && process.state() != QProcess::NotRunning;
    if (killed) {
        process.kill();
        process.waitForFinished(5000);
    }
    if (gui) QGuiApplication::restoreOverrideCursor();

    CommandResult result;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    if (killed) {
        result.outcome = CommandResult::Outcome::TimedOut;
    } else if (process.error() == QProcess::FailedToStart) {
        result.outcome = CommandResult::Outcome::NotStarted;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.outcome = CommandResult::Outcome::Crashed;
    } else {
        result.outcome = CommandResult::Outcome::Finished;
        result.exitCode = process.exitCode();
    }
    return result;
}

}  // namespace diary
