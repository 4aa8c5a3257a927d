// The help command: the Windows command line, the help window with the manual, and the
// hand-over of the manual to the desktop's opener.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/commands.h"
#include "base/diary_error.h"
#include "context/qt_error_report.h"
#include "help/help_command.h"
#include "help/qt_help_window.h"
#include "memo/month_window.h"
#include "platform/qt_program_launcher.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "week/week_window.h"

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

// The program's folder is a temporary one holding a small manual, as installed beside it.
class HelpMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::qtApp();
        writeManual(programDir.path() / "manual.html");
        world.context.launcher = &launcher;
        world.context.programDirectory = programDir.path();
        weekWindow = std::make_unique<WeekWindow>(world.context);
        commands = &wireCommands(*weekWindow);
        weekWindow->startUp();
        world.boxes.shown.clear();
    }
    void TearDown() override {
        if (HelpWindow* w = openHelpWindow()) delete w;
    }
    static void writeManual(const std::filesystem::path& file) {
        std::string html =
            "<html><head><meta charset=\"utf-8\"><title>使い方</title></head><body>"
            "<ul><li><a href=\"#first\">1. 最初</a></li><li><a href=\"#last\">2. 最後</a></li></ul>"
            "<h2 id=\"first\">1. 最初</h2>";
        for (int i = 0; i < 200; ++i) html += "<p>本文 " + std::to_string(i) + "</p>";
        html += "<h2 id=\"last\">2. <b>最後</b></h2><p>終わり</p></body></html>";
        testing::writeFileBytes(file, html);
    }
    QString manual() const {
        return QString::fromStdString((programDir.path() / "manual.html").string());
    }
    testing::TestWorld world;
    testing::TempHome programDir;
    RecordingLauncher launcher;
    std::unique_ptr<WeekWindow> weekWindow;
    Commands* commands = nullptr;  // a child of weekWindow
};

TEST_F(HelpMenuTest, BothMenusShowTheManualInOneHelpWindow) {
    EXPECT_EQ(weekWindow->helpAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    weekWindow->helpAction()->trigger();
    HelpWindow* help = openHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->browser->source().toLocalFile(), manual());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("使い方"));
    EXPECT_TRUE(help->browser->toPlainText().contains(QStringLiteral("終わり")));

    commands->showMonthWindow();
    ASSERT_NE(commands->monthWindow(), nullptr);
    EXPECT_EQ(commands->monthWindow()->helpAction->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+C")));
    commands->monthWindow()->helpAction->trigger();
    EXPECT_EQ(openHelpWindow(), help) << "the month window's help opened a second window";
    EXPECT_TRUE(launcher.starts.empty()) << "the help window needs no other program";
    EXPECT_TRUE(world.boxes.shown.empty());
}

TEST_F(HelpMenuTest, ContentsMoveToTheirSectionAndBackAndForwardRetrace) {
    weekWindow->helpAction()->trigger();
    HelpWindow* help = openHelpWindow();
    ASSERT_NE(help, nullptr);
    help->resize(700, 400);
    QCoreApplication::processEvents();
    ASSERT_EQ(help->contents->count(), 2);
    EXPECT_EQ(help->contents->item(1)->text(), QStringLiteral("2. 最後"));
    EXPECT_FALSE(help->back->isEnabled());

    auto* bar = help->browser->verticalScrollBar();
    EXPECT_EQ(bar->value(), 0);
    QListWidgetItem* last = help->contents->item(1);
    QTest::mouseClick(help->contents->viewport(), Qt::LeftButton, {},
                      help->contents->visualItemRect(last).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(help->browser->source().fragment(), QStringLiteral("last"));
    EXPECT_GT(bar->value(), 0) << "the section did not come into view";
    ASSERT_TRUE(help->back->isEnabled());

    QTest::mouseClick(help->back, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(help->browser->source().fragment().isEmpty());
    EXPECT_EQ(bar->value(), 0);
    ASSERT_TRUE(help->forward->isEnabled());
    QTest::mouseClick(help->forward, Qt::LeftButton);
    EXPECT_EQ(help->browser->source().fragment(), QStringLiteral("last"));
}

TEST_F(HelpMenuTest, OpenInBrowserHandsTheManualToTheDesktopsOpener) {
    weekWindow->helpAction()->trigger();
    HelpWindow* help = openHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->openInBrowser->text(), QStringLiteral("ブラウザで開く"));
    QTest::mouseClick(help->openInBrowser, Qt::LeftButton);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, defaultOpener());
    EXPECT_EQ(launcher.starts[0].arguments, QStringList{manual()});

    launcher.works = false;  // no opener on this desktop: said in the help window
    QTest::mouseClick(help->openInBrowser, Qt::LeftButton);
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号53\n")));
    EXPECT_TRUE(reportedIn(world.boxes.shown[0], *help));
}

TEST_F(HelpMenuTest, AMissingManualIsReportedInTheWindowWhoseMenuWasUsed) {
    std::filesystem::remove(programDir.path() / "manual.html");
    commands->showMonthWindow();
    const QString weeklyCaption = weekWindow->windowTitle();
    commands->monthWindow()->helpAction->trigger();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号53\n")))
        << world.boxes.shown[0].text.toStdString();
    EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(reportedIn(world.boxes.shown[0], *commands->monthWindow()));
    EXPECT_EQ(weekWindow->windowTitle(), weeklyCaption);
    EXPECT_EQ(openHelpWindow(), nullptr);

    weekWindow->helpAction()->trigger();
    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_TRUE(reportedIn(world.boxes.shown[1], *weekWindow));
}

// The real manual in the window as it opens: the contents column shows its longest heading
// whole, and the manual's pane never scrolls sideways, whichever section is shown.
TEST_F(HelpMenuTest, TheRealManualFitsTheWindowAsItOpensAndEscClosesIt) {
    const auto real = std::filesystem::path(RUKANOTE_EXE).parent_path() / "manual.html";
    ASSERT_TRUE(std::filesystem::exists(real)) << real;
    HelpWindow* help = showHelpWindow(world.context, real);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QCoreApplication::processEvents();

    QListWidget* list = help->contents;
    ASSERT_GE(list->count(), 10);
    bool sawLongest = false;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        SCOPED_TRACE(item->text().toStdString());
        // Chapters come and go before it: the heading is known by its words, not its number.
        sawLongest |= item->text().endsWith(QStringLiteral(". iCalendar形式の書き出しと読み込み"));
        EXPECT_LE(
            list->visualItemRect(item).left() + list->fontMetrics().horizontalAdvance(item->text()),
            list->viewport()->width());
    }
    EXPECT_TRUE(sawLongest);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the contents scroll sideways";
    for (int i = 0; i < list->count(); ++i) {
        help->showSection(list->item(i)->data(Qt::UserRole).toString());
        QCoreApplication::processEvents();
        EXPECT_EQ(help->browser->horizontalScrollBar()->maximum(), 0)
            << "the manual scrolls sideways at " << list->item(i)->text().toStdString();
    }

    const QPointer<HelpWindow> open(help);
    QTest::keyClick(help->browser, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_TRUE(open.isNull() || !open->isVisible()) << "Esc left the help open";
}

TEST(ManualLookup, BesideTheProgramFirstThenTheInstalledShareFolder) {
    testing::TempHome prefix;
    const auto bin = prefix.path() / "bin";
    const auto shared = prefix.path() / "share" / "rukanote" / "manual.html";
    std::filesystem::create_directories(bin);
    EXPECT_TRUE(help::findManual(bin).empty());
    std::filesystem::create_directories(shared.parent_path());
    testing::writeFileBytes(shared, "<html></html>");
    EXPECT_EQ(help::findManual(bin), shared);
    testing::writeFileBytes(bin / "manual.html", "<html></html>");
    EXPECT_EQ(help::findManual(bin), bin / "manual.html");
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
    openFileWithDesktop(launcher, QStringLiteral("/opt/rukanote/manual.html"));
    EXPECT_FALSE(std::filesystem::exists(done)) << "the command waited for the viewer";
    ASSERT_TRUE(waitFor(args));
    EXPECT_EQ(testing::readFileBytes(args), "/opt/rukanote/manual.html\n");
    EXPECT_TRUE(waitFor(done));  // the opener ran on by itself
}

TEST_F(RealLauncherTest, AMissingOpenerFailsAsFileNotFound) {
    qputenv("PATH", QByteArray::fromStdString(bin.path().string()));  // nothing in it
    QtProgramLauncher launcher;
    try {
        openFileWithDesktop(launcher, QStringLiteral("/opt/rukanote/manual.html"));
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::FileNotFound);
        EXPECT_NE(e.description().find("xdg-open"), std::string::npos);
    }
}

// On Windows the shell opens the manual: a failure names the file and what the shell said,
// not a program that was never run.
TEST(ShellExecuteFailure, NamesTheFileAndWhatTheShellSaid) {
    struct Case {
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {31, "この種類のファイルを開くプログラムが登録されていません (31)"},
        {2, "ファイルが見つかりません (2)"},
        {5, "アクセスが拒否されました (5)"},
        {0, "メモリかシステムの資源が足りません (0)"},
        {17, "不明なエラーです (17)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const QString text =
            shellExecuteFailureText(c.code, QStringLiteral("C:/ルカノート/manual.html"));
        EXPECT_EQ(text,
                  QStringLiteral("「manual.html」を開けません。Windows のシェル (ShellExecuteW) "
                                 "が失敗しました: ") +
                      QString::fromUtf8(c.reason));
        EXPECT_FALSE(text.contains(QStringLiteral("explorer.exe")));
    }
}

// The opener starts but finds no program for the manual, as xdg-open does on a desktop
// without a browser: its exit status is told in the help window, with the manual's place.
// A stand-in opener on PATH marks that it ran and ends as each case says.
TEST_F(HelpMenuTest, AnOpenerThatEndsWithAFailureIsTold) {
    struct Case {
        const char* name;
        const char* end;      // the opener's last line
        const char* message;  // what the box says first, "" for no box
        const char* detail;   // and after it
    };
    const Case cases[] = {
        {"Opened", "exit 0", "", ""},
        {"NoProgramForIt", "exit 3",
         "このデスクトップには、マニュアルを開くプログラム（ブラウザ）が設定されていません。",
         "（xdg-open の終了コード 3）"},
        {"ActionFailed", "exit 4", "マニュアルをブラウザで開けませんでした。",
         "（xdg-open の終了コード 4）"},
        {"Crashed", "kill -KILL $$", "マニュアルをブラウザで開けませんでした。",
         "（xdg-open が異常終了しました）"},
    };
    testing::TempHome bin;
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.path().string()) + ":/usr/bin:/bin");
    QtProgramLauncher real;
    world.context.launcher = &real;
    weekWindow->helpAction()->trigger();
    HelpWindow* help = openHelpWindow();
    ASSERT_NE(help, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.boxes.shown.clear();
        const auto ran = bin.path() / (std::string(c.name) + ".ran");
        const auto script = bin.path() / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\ntouch '" << ran.string() << "'\n" << c.end << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        QTest::mouseClick(help->openInBrowser, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(ran); }, 10000));
        if (!*c.message) {
            QTest::qWait(300);  // the opener's end has arrived
            EXPECT_TRUE(world.boxes.shown.empty()) << world.boxes.shown[0].text.toStdString();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return world.boxes.shown.size() == 1u; }, 10000))
            << world.boxes.shown.size() << " messages";
        const QString text = world.boxes.shown[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.message))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.detail))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("マニュアルの場所:\n") + manual()));
        EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::Exclamation);
    }
    qputenv("PATH", oldPath);
    world.context.launcher = &launcher;
}

TEST(Manual, StandsBesideTheProgramInJapanese) {
    const auto dir = std::filesystem::path(RUKANOTE_EXE).parent_path();
    const auto manual = dir / "manual.html";
    ASSERT_TRUE(std::filesystem::exists(manual)) << manual;
    const std::string html = testing::readFileBytes(manual);
    EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos);
    for (const char* topic : {"予定の入力", "予定の変更と削除", "繰り返しの予定", "毎年この日に",
                              "週の移動", "月間メモ", "祝日", "印刷", "データの保存場所",
                              "国民の祝日", "検索", "iCalendar", "ブラウザで開く"})
        EXPECT_NE(html.find(topic), std::string::npos) << topic;

    // Every picture it shows stands beside it, and every link inside it has its target.
    const QString text = QString::fromStdString(html);
    static const QRegularExpression image(QStringLiteral(R"re(<img src="([^"]+)")re"));
    int pictures = 0;
    for (auto it = image.globalMatch(text); it.hasNext(); ++pictures) {
        const std::string src = it.next().captured(1).toStdString();
        EXPECT_TRUE(std::filesystem::is_regular_file(dir / src)) << src;
    }
    EXPECT_GE(pictures, 3);
    static const QRegularExpression link(QStringLiteral(R"re(href="#([^"]+)")re"));
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QString id = it.next().captured(1);
        EXPECT_TRUE(text.contains(QStringLiteral("id=\"%1\"").arg(id))) << id.toStdString();
    }
}

}  // namespace
}  // namespace diary
