#include "platform/qt_program_launcher.h"

#include <QDir>
#include <QProcess>

#include "base/diary_error.h"
#include "help/help_command.h"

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
    const std::wstring line = commandLine.toStdWString();
    // CreateProcess may write into the line, so it gets the lambda's own copy.
    process.setCreateProcessArgumentsModifier(
        [line](QProcess::CreateProcessArguments* args) mutable {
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
#else
    return QStringLiteral("xdg-open");
#endif
}

void openProgramHelp(ProgramLauncher& launcher, const QString& programDirectory) {
#ifdef _WIN32
    const QString line = QString::fromStdString(
        help::windowsHelpCommandLine(QDir::toNativeSeparators(programDirectory).toStdString()));
    if (!launcher.startCommandLine(line))
        throw DiaryError(err::FileNotFound, "ヘルプを表示するプログラム " +
                                                std::string(help::kWindowsHelpViewer) +
                                                " を起動できません。");
#else
    const std::filesystem::path manual =
        help::manualPath(std::filesystem::path(programDirectory.toStdString()));
    const QString opener = defaultOpener();
    if (!launcher.startDetached(opener, {QString::fromStdString(manual.string())}))
        throw DiaryError(err::FileNotFound, "マニュアルを開くプログラム " + opener.toStdString() +
                                                " を起動できません。");
#endif
}

}  // namespace diary
