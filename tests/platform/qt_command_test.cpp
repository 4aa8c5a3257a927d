#include "platform/qt_command.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "support_qt/qt_app.h"

namespace {

using diary::CommandResult;
using Outcome = CommandResult::Outcome;
using namespace std::chrono_literals;

TEST(RunCommand, ReportsHowTheCommandEnded) {
    diary::testing::qtApp();
    const struct {
        const char* name;
        QString program;
        QStringList arguments;
        Outcome outcome;
        int exitCode;
        QByteArray out, err;
    } cases[] = {
        {"exit code and both outputs",
         QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")},
         Outcome::Finished,
         3,
         "out\n",
         "err\n"},
        {"success",
         QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("true")},
         Outcome::Finished,
         0,
         "",
         ""},
        {"ended by a signal",
         QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("kill -9 $$")},
         Outcome::Crashed,
         -1,
         "",
         ""},
        {"no such program",
         QStringLiteral("/nonexistent/program"),
         {},
         Outcome::NotStarted,
         -1,
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = diary::runCommand(c.program, c.arguments, 10s);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.standardOutput, c.out);
        EXPECT_EQ(r.standardError, c.err);
    }
}

// A command that never ends is killed at the limit, and timers keep firing while it runs:
// the windows keep drawing.
TEST(RunCommand, TimersRunWhileWaitingAndTheLimitEndsTheWait) {
    diary::testing::qtApp();
    QTimer ticker;
    int ticks = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(100);
    QElapsedTimer clock;
    clock.start();
    const CommandResult r =
        diary::runCommand(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), QStringLiteral("echo started; sleep 60")}, 1500ms);
    const qint64 waited = clock.elapsed();
    EXPECT_EQ(r.outcome, Outcome::TimedOut);
    EXPECT_EQ(r.standardOutput, "started\n");
    EXPECT_GE(waited, 1500);
    EXPECT_LT(waited, 30000) << "the command was not stopped at its limit";
    EXPECT_GE(ticks, 5) << "the timer stood still while the command ran";
}

}  // namespace
