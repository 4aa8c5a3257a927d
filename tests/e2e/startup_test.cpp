// The program itself: one instance per home, and SIGTERM ends it like the close box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/single_instance.h"
#include "support_qt/qt_fakes.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

QProcess* startProgram(const fs::path& home,
                       QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel) {
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(channels);
    p->start(QStringLiteral(RUKANOTE_EXE),
             {QStringLiteral("--home"), QString::fromStdString(home.string())});
    return p;
}

// Waits until `done` holds, for at most `seconds`.
template <class F>
bool waitFor(F done, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        QThread::msleep(20);
    }
    return done();
}

#ifndef _WIN32
TEST(ProgramStartUp, SecondStartEndsAtOnceAndSigtermRunsTheShutdown) {
    TempHome home;
    const fs::path ini = home.path() / "RukaNote.ini";
    std::unique_ptr<QProcess> first(startProgram(home.path()));
    ASSERT_TRUE(first->waitForStarted(10000));
    // The first start writes the default settings during its start-up; the holiday file
    // and the data folder come with the week.
    ASSERT_TRUE(waitFor([&] { return fs::exists(home.path() / "Data"); }, 20));
    ASSERT_TRUE(fs::exists(ini));
    const std::string defaults = readFileBytes(ini);
    EXPECT_NE(defaults.find("Height =6300\r\n"), std::string::npos);

    std::unique_ptr<QProcess> second(startProgram(home.path()));
    ASSERT_TRUE(second->waitForFinished(20000)) << "the second start keeps running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
    EXPECT_EQ(first->state(), QProcess::Running) << "the first one was disturbed";
    EXPECT_EQ(readFileBytes(ini), defaults) << "the second start touched the settings";

    ::kill(static_cast<pid_t>(first->processId()), SIGTERM);
    ASSERT_TRUE(first->waitForFinished(20000));
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);

    // The shutdown wrote the window's real place over the defaults; the size is the
    // built-in client area, which it kept, plus the Windows frame: 7176 x 5688 twips and
    // 124 x 612, exactly, although 7176 twips are no whole number of pixels.
    std::istringstream lines(readFileBytes(ini));
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line)) got.push_back(line);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], hexBytes("5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D"));
    EXPECT_EQ(got[1].rfind("Top =", 0), 0u);
    EXPECT_EQ(got[2].rfind("Left =", 0), 0u);
    EXPECT_EQ(got[3], "Height =6300\r");
    EXPECT_EQ(got[4], "Width =7300\r");

    // The lock went with the process: a new start runs again.
    std::unique_ptr<QProcess> third(startProgram(home.path()));
    ASSERT_TRUE(third->waitForStarted(10000));
    EXPECT_FALSE(third->waitForFinished(1500)) << "a start after the first ended must run";
    third->terminate();
    EXPECT_TRUE(third->waitForFinished(20000));
}

TEST(ProgramStartUp, SigintClosesTheWindowLikeTheCloseBox) {
    TempHome home;
    std::unique_ptr<QProcess> p(startProgram(home.path()));
    ASSERT_TRUE(p->waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return fs::exists(home.path() / "Data"); }, 20));
    const std::string defaults = readFileBytes(home.path() / "RukaNote.ini");
    ::kill(static_cast<pid_t>(p->processId()), SIGINT);
    ASSERT_TRUE(p->waitForFinished(20000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_NE(readFileBytes(home.path() / "RukaNote.ini"), defaults);
}

// While a sync from the command line holds the diary, a start says so and waits; the
// window opens when the sync ends. A folder in the lock's place is named, and the start
// ends with a failure rather than in silence.
TEST(ProgramStartUp, AStartWhileASyncHoldsTheDiarySaysSoAndOpensWhenItEnds) {
    TempHome home;
    // What the start wrote to its standard error until it says `text`.
    const auto untilSaid = [](QProcess& p, const char* text) {
        QByteArray err;
        waitFor(
            [&] {
                p.waitForReadyRead(20);
                err += p.readAllStandardError();
                return err.contains(text);
            },
            20);
        return QString::fromUtf8(err);
    };
    std::optional<SingleInstance> sync(std::in_place, home.path(), SingleInstance::Holder::Sync);
    ASSERT_TRUE(sync->acquire());
    std::unique_ptr<QProcess> p(startProgram(home.path(), QProcess::SeparateChannels));
    ASSERT_TRUE(p->waitForStarted(10000));
    const QString said = untilSaid(*p, "rukanote --sync");
    EXPECT_TRUE(
        said.contains(QStringLiteral("コマンドラインの同期（rukanote --sync、プロセス番号")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("同期が終わると、日記を開きます")));
    EXPECT_FALSE(p->waitForFinished(1000)) << "the start gave up while the sync ran";
    EXPECT_FALSE(fs::exists(home.path() / "Data")) << "the start ran beside the sync";
    sync.reset();
    ASSERT_TRUE(waitFor([&] { return fs::exists(home.path() / "Data"); }, 20));
    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    ASSERT_TRUE(p->waitForFinished(20000));
    EXPECT_EQ(p->exitCode(), 0);

    TempHome blocked;
    fs::create_directory(blocked.path() / "RukaNote.lock");
    std::unique_ptr<QProcess> refused(startProgram(blocked.path(), QProcess::SeparateChannels));
    ASSERT_TRUE(refused->waitForStarted(10000));
    const QString named = untilSaid(*refused, "RukaNote.lock");
    EXPECT_TRUE(named.contains(QStringLiteral("ファイルでないもの（フォルダーなど）")))
        << named.toStdString();
    refused->kill();  // its message box waits for the user
    refused->waitForFinished(20000);
    EXPECT_FALSE(fs::exists(blocked.path() / "Data"));
}

#endif

}  // namespace
}  // namespace diary::testing
