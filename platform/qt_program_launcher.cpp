#include "platform/qt_program_launcher.h"

#include <QDir>
#include <QProcess>

#include "base/diary_error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace diary {

bool QtProgramLauncher::startDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool QtProgramLauncher::startCommandLine(const QString& commandLine) {
#ifdef _WIN32
    // The line goes to CreateProcess as it stands: Qt would quote arguments itself.
    QProcess process;
    process.setProgram(commandLine.section(QLatin1Char(' '), 0, 0));  // Qt needs one set
    // CreateProcess may write into the line, so it gets the lambda's own, writable copy.
    process.setCreateProcessArgumentsModifier(
        [line = commandLine.toStdWString()](QProcess::CreateProcessArguments* args) mutable {
            args->applicationName = nullptr;
            args->arguments = line.data();
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = SW_SHOWNORMAL;
        });
    return process.startDetached();
#else
    (void)commandLine;
    return false;
#endif
}

QString defaultOpener() {
#if defined(__APPLE__)
    return QStringLiteral("open");
#elif defined(_WIN32)
    return QStringLiteral("explorer.exe");
#else
    return QStringLiteral("xdg-open");
#endif
}

bool ProgramLauncher::openDocument(const QString& file) {
    return startDetached(defaultOpener(), {file});
}

bool ProgramLauncher::openDocument(const QString& file, std::function<void(int)> /*failed*/) {
    return openDocument(file);
}

#ifndef _WIN32
bool QtProgramLauncher::openDocument(const QString& file, std::function<void(int)> failed) {
    // Owned by nobody: it deletes itself when the opener ends, and a QProcess that is
    // destroyed would kill its child.
    auto* process = new QProcess;
    process->setProgram(defaultOpener());
    process->setArguments({file});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed = std::move(failed)](int code, QProcess::ExitStatus status) {
                         const bool ok = status == QProcess::NormalExit && code == 0;
                         if (!ok && failed) failed(status == QProcess::NormalExit ? code : -1);
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    return true;
}
#endif

#ifdef _WIN32
bool QtProgramLauncher::openDocument(const QString& file) {
    const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
    // ShellExecuteW reports success with a value above 32.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}
#endif

void openFileWithDesktop(ProgramLauncher& launcher, const QString& file,
                         std::function<void(int exitCode)> failed) {
    if (!launcher.openDocument(file, std::move(failed)))
        throw DiaryError(
            err::FileNotFound,
            "ファイルを開くプログラム " + defaultOpener().toStdString() + " を起動できません。");
}

}  // namespace diary
