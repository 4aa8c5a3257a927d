#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>

namespace diary {

struct CommandResult {
    enum class Outcome {
        Finished,    // ended by itself: exitCode is its exit code
        Crashed,     // ended by a signal
        TimedOut,    // still running at the time limit: it was killed
        NotStarted,  // the program could not be started
    };
    Outcome outcome = Outcome::NotStarted;
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

// Runs `program` with `arguments` (an argument list, no shell) and waits for it to end, at
// most `limit`. The windows do not freeze meanwhile: paints and timers are served (the
// weekly window's clock keeps going), while mouse and keyboard input waits until the
// command has ended, so no other command of the user starts in between. A busy cursor
// shows while it runs. The wait ends only by the command's end or the limit, even when the
// application is asked to quit meanwhile.
CommandResult runCommand(const QString& program, const QStringList& arguments,
                         std::chrono::milliseconds limit);

}  // namespace diary
