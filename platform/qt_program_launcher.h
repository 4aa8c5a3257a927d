#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace diary {

// Starts other programs as processes of their own, without waiting for them and without a
// shell. AppContext::launcher is null when nothing can be started.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    // `program` with `arguments`, each handed over as one argument. False when the program
    // cannot be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
    // A Windows command line exactly as it stands (nothing quoted or added), in a normal,
    // focused window. False when it cannot be started or the system has no such lines.
    virtual bool startCommandLine(const QString& commandLine) = 0;
    // Opens `file` in the program the desktop has for its kind (a browser for a manual).
    // False when nothing could be started. By default: the desktop's opener with the file.
    virtual bool openDocument(const QString& file);
    // The same, and the opener is watched without waiting for it: when it ends with a
    // failure (it found no program for the file), `failed` is called later from the event
    // loop with its exit code (-1 for a crash). False when nothing could be started. By
    // default: openDocument, with nothing to watch.
    virtual bool openDocument(const QString& file, std::function<void(int exitCode)> failed);
    // Why the last openDocument of `file` started nothing, for the user. By default: that
    // the desktop's opener could not be started.
    virtual QString whyNotOpened(const QString& file) const;
};

class QtProgramLauncher final : public ProgramLauncher {
  public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool startCommandLine(const QString& commandLine) override;
    using ProgramLauncher::openDocument;
#ifdef _WIN32
    // Through the shell, which knows the file's program and says so at once.
    bool openDocument(const QString& file) override;
    // What the shell answered.
    QString whyNotOpened(const QString& file) const override;

  private:
    int shellResult_ = 0;
#else
    // The opener as a child process whose exit status is read when it ends. A child still
    // running when the program ends is left running (a browser it waits for stays open).
    bool openDocument(const QString& file, std::function<void(int exitCode)> failed) override;
#endif
};

// Opens `file` with `launcher`'s openDocument; throws DiaryError (err::FileNotFound) with
// the launcher's whyNotOpened when nothing can be started. `failed` as for openDocument.
void openFileWithDesktop(ProgramLauncher& launcher, const QString& file,
                         std::function<void(int exitCode)> failed = {});

// What a failed ShellExecuteW (its result `code`, 32 or below) means, naming the file it
// was to open: 「「manual.html」を開けません。Windows のシェル (ShellExecuteW) が失敗しました:
// この種類のファイルを開くプログラムが登録されていません (31)」.
QString shellExecuteFailureText(int code, const QString& file);

// The desktop's default opener of files on this system ("xdg-open" on Linux, the
// Explorer on Windows).
QString defaultOpener();

}  // namespace diary
