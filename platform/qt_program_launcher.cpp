#include "platform/qt_program_launcher.h"

#include <QDir>
#include <QFileInfo>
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

QString ProgramLauncher::whyNotOpened(const QString&) const {
    return QStringLiteral("ファイルを開くプログラム %1 を起動できません。").arg(defaultOpener());
}

QString shellExecuteFailureText(int code, const QString& file) {
    // The results ShellExecuteW documents: the system's error numbers below 32 and its own
    // SE_ERR_ values.
    struct Reason {
        int code;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {0, "メモリかシステムの資源が足りません"},
        {2, "ファイルが見つかりません"},                                 // ERROR_FILE_NOT_FOUND
        {3, "フォルダーが見つかりません"},                               // ERROR_PATH_NOT_FOUND
        {5, "アクセスが拒否されました"},                                 // SE_ERR_ACCESSDENIED
        {8, "メモリかシステムの資源が足りません"},                       // SE_ERR_OOM
        {11, "開くプログラムの形式が正しくありません"},                  // ERROR_BAD_FORMAT
        {26, "ほかのプログラムが使っています"},                          // SE_ERR_SHARE
        {27, "この種類のファイルの関連付けが不完全です"},                // SE_ERR_ASSOCINCOMPLETE
        {28, "開くプログラムが応答しません"},                            // SE_ERR_DDETIMEOUT
        {29, "開くプログラムが応答しません"},                            // SE_ERR_DDEFAIL
        {30, "開くプログラムが応答しません"},                            // SE_ERR_DDEBUSY
        {31, "この種類のファイルを開くプログラムが登録されていません"},  // SE_ERR_NOASSOC
        {32, "必要な DLL が見つかりません"},                             // SE_ERR_DLLNOTFOUND
    };
    const char* reason = "不明なエラーです";
    for (const Reason& r : kReasons) {
        if (r.code == code) reason = r.text;
    }
    return QStringLiteral(
               "「%1」を開けません。Windows のシェル (ShellExecuteW) が失敗しました: %2 (%3)")
        .arg(QFileInfo(file).fileName(), QString::fromUtf8(reason))
        .arg(code);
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
    shellResult_ = static_cast<int>(result);
    return result > 32;
}

QString QtProgramLauncher::whyNotOpened(const QString& file) const {
    return shellExecuteFailureText(shellResult_, file);
}
#endif

void openFileWithDesktop(ProgramLauncher& launcher, const QString& file,
                         std::function<void(int exitCode)> failed) {
    if (!launcher.openDocument(file, std::move(failed)))
        throw DiaryError(err::FileNotFound, launcher.whyNotOpened(file).toStdString());
}

}  // namespace diary
