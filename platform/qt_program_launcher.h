#pragma once

#include <QString>
#include <QStringList>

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
};

class QtProgramLauncher final : public ProgramLauncher {
  public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    bool startCommandLine(const QString& commandLine) override;
};

// The program's help, started anew at each call: on Windows the help viewer's command line
// for Rnote.hlp in `programDirectory`; elsewhere the manual beside the program
// (manual.html in `programDirectory`) with the desktop's default opener. Throws DiaryError
// (err::FileNotFound) when nothing can be started.
void openProgramHelp(ProgramLauncher& launcher, const QString& programDirectory);

// The desktop's default opener of files on this system ("xdg-open" on Linux).
QString defaultOpener();

}  // namespace diary
