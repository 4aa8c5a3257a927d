// The help command: the Windows command line, and the launch of the manual here.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>

#include "base/diary_error.h"
#include "app/qt_error_report.h"
#include "help/help_command.h"
#include "memo/form8.h"
#include "platform/qt_program_launcher.h"
#include "support/fakes.h"
#include "support/qt_app.h"
#include "week/form1.h"

namespace diary {
namespace {

struct LineCase {
    const char* name;
    const char* directory;
    const char* line;
};

const LineCase kLines[] = {
    {"Folder", "D:\\Diary", "C:\\WINDOWS\\WINHLP32.EXE D:\\Diary\\Rnote.hlp"},
    {"DriveRootKeepsItsBackslash", "D:\\", "C:\\WINDOWS\\WINHLP32.EXE D:\\\\Rnote.hlp"},
    {"BlanksAreNotQuoted", "C:\\Program Files\\Diary",
     "C:\\WINDOWS\\WINHLP32.EXE C:\\Program Files\\Diary\\Rnote.hlp"},
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class HelpCommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(HelpCommandLine, ViewerBlankDirectoryAndHelpFile) {
    EXPECT_EQ(help::windowsHelpCommandLine(GetParam().directory), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Examples, HelpCommandLine, ::testing::ValuesIn(kLines),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Records what would be started; `works` false plays a system where nothing starts.
class RecordingLauncher final : public ProgramLauncher {
  public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString& program, const QStringList& arguments) override {
        starts.push_back({program, arguments});
        return works;
    }
    bool startCommandLine(const QString& line) override {
        starts.push_back({line, {}});
        return works;
    }
    std::vector<Start> starts;
    bool works = true;
};

class HelpMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::qtApp();
        world.context.launcher = &launcher;
        form1 = std::make_unique<Form1>(world.context);
        form1->startUp();
        world.boxes.shown.clear();
    }
    QString manual() const {
        return QString::fromStdString(
            help::manualPath(QCoreApplication::applicationDirPath().toStdString()).string());
    }
    testing::TestWorld world;
    RecordingLauncher launcher;
    std::unique_ptr<Form1> form1;
};

TEST_F(HelpMenuTest, BothMenusOpenTheManualWithTheDefaultOpenerEachTimeAnew) {
    EXPECT_EQ(form1->mnuhelphelp->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    form1->mnuhelphelp->trigger();
    form1->mnuhelphelp->trigger();
    form1->showMonthWindow();
    ASSERT_NE(form1->form8, nullptr);
    EXPECT_EQ(form1->form8->mnuHelphlp->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    form1->form8->mnuHelphlp->trigger();

    ASSERT_EQ(launcher.starts.size(), 3u);
    for (const auto& s : launcher.starts) {
        EXPECT_EQ(s.program, QStringLiteral("xdg-open"));
        EXPECT_EQ(s.arguments, QStringList{manual()});
    }
    EXPECT_TRUE(world.boxes.shown.empty());
}

TEST_F(HelpMenuTest, NothingStartedIsReportedInTheWindowWhoseMenuWasUsed) {
    launcher.works = false;
    form1->showMonthWindow();
    const QString weeklyCaption = form1->windowTitle();
    form1->form8->mnuHelphlp->trigger();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号53\n")))
        << world.boxes.shown[0].text.toStdString();
    EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(form1->form8->windowTitle(), QString::fromUtf8(kErrorCaption));
    EXPECT_EQ(form1->windowTitle(), weeklyCaption);

    form1->mnuhelphelp->trigger();
    EXPECT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_EQ(form1->windowTitle(), QString::fromUtf8(kErrorCaption));
}

TEST_F(HelpMenuTest, NoLauncherIsReportedToo) {
    world.context.launcher = nullptr;
    form1->mnuhelphelp->trigger();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号53\n")));
}

// The real launcher with a stand-in opener on PATH: it is started with the manual as its one
// argument, and the command returns while the opener is still running.
class RealLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::qtApp();
        oldPath = qgetenv("PATH");
    }
    void TearDown() override { qputenv("PATH", oldPath); }
    void writeOpener(const std::string& body) {
        const auto script = bin.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        qputenv("PATH", QByteArray::fromStdString(bin.path().string()) + ":/usr/bin:/bin");
    }
    static bool waitFor(const std::filesystem::path& file) {
        QElapsedTimer t;
        t.start();
        while (!std::filesystem::exists(file) && t.elapsed() < 10000) QThread::msleep(20);
        return std::filesystem::exists(file);
    }
    testing::TempHome bin;
    QByteArray oldPath;
};

TEST_F(RealLauncherTest, OpensTheManualAsAProcessOfItsOwnWithoutWaiting) {
    const auto args = bin.path() / "args";
    const auto done = bin.path() / "done";
    writeOpener("printf '%s\\n' \"$@\" > '" + args.string() + ".tmp'\nmv '" + args.string() +
                ".tmp' '" + args.string() + "'\nsleep 1\ntouch '" + done.string() + "'\n");
    QtProgramLauncher launcher;
    openProgramHelp(launcher, QStringLiteral("/opt/rukanote"));
    EXPECT_FALSE(std::filesystem::exists(done)) << "the command waited for the viewer";
    ASSERT_TRUE(waitFor(args));
    EXPECT_EQ(testing::readFileBytes(args), "/opt/rukanote/manual.html\n");
    EXPECT_TRUE(waitFor(done));  // the opener ran on by itself
}

TEST_F(RealLauncherTest, AMissingOpenerFailsAsFileNotFound) {
    qputenv("PATH", QByteArray::fromStdString(bin.path().string()));  // nothing in it
    QtProgramLauncher launcher;
    try {
        openProgramHelp(launcher, QStringLiteral("/opt/rukanote"));
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
        EXPECT_NE(e.description().find("xdg-open"), std::string::npos);
    }
}

TEST(Manual, StandsBesideTheProgramInJapanese) {
    const auto manual = std::filesystem::path(RUKANOTE_EXE).parent_path() / "manual.html";
    ASSERT_TRUE(std::filesystem::exists(manual)) << manual;
    const std::string html = testing::readFileBytes(manual);
    EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
    for (const char* topic : {"予定の入力", "予定の変更と削除", "週の移動", "月間メモ", "祝日",
                              "印刷", "データの保存場所"})
        EXPECT_NE(html.find(topic), std::string::npos) << topic;
}

}  // namespace
}  // namespace diary
