// The program as a user installs it: `cmake --install` into a temporary DESTDIR, the desktop
// files checked by the desktop's own validators, the installed program started from there,
// and the Debian package. Each check is skipped with its reason when its tool is missing
// (./test installs them).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <filesystem>
#include <string>
#include <vector>

#include "base/diary_error.h"
#include "ical/qt_calendar_exchange.h"
#include "platform/qt_modules.h"
#include "printing/qt_printer_loader.h"
#include "support/fakes.h"
#include "support_qt/qt_app.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kBuildDir = fs::path(RUKANOTE_EXE).parent_path();
constexpr const char* kAppId = "jp.rukanote.RukaNote";

struct ToolRun {
    int exitCode = -1;
    std::string output;  // standard output and error together
};

ToolRun run(const QString& program, const QStringList& arguments,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
            int timeoutMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForStarted(10000)) return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.output = "timed out\n";
    }
    r.output += p.readAll().toStdString();
    if (p.exitStatus() == QProcess::NormalExit) r.exitCode = p.exitCode();
    return r;
}

bool have(const char* tool) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// One install for the whole suite: every test reads the same DESTDIR.
class Installed : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dest_ = new TempHome;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DESTDIR"), q(dest_->path()));
        const ToolRun r = run(QStringLiteral("cmake"),
                              {QStringLiteral("--install"), q(kBuildDir),
                               QStringLiteral("--prefix"), QStringLiteral("/usr")},
                              env);
        installOutput_ = new std::string(r.output);
        installed_ = r.exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete dest_;
        delete installOutput_;
    }
    void SetUp() override { ASSERT_TRUE(installed_) << *installOutput_; }
    static fs::path usr() { return dest_->path() / "usr"; }

    static TempHome* dest_;
    static std::string* installOutput_;
    static bool installed_;
};
TempHome* Installed::dest_ = nullptr;
std::string* Installed::installOutput_ = nullptr;
bool Installed::installed_ = false;

TEST_F(Installed, HoldsTheProgramDesktopEntryIconsMetainfoAndManual) {
    const std::string id = kAppId;
    std::vector<fs::path> files = {
        "bin/rukanote",
        "lib/rukanote/rukanote-printing.so",
        "lib/rukanote/rukanote-ical.so",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + id + ".svg",
        "share/rukanote/manual.html",
        "share/rukanote/images/weekly.png",
        "share/doc/rukanote/copyright",
        "share/doc/rukanote/changelog.gz",
        "share/man/man1/rukanote.1.gz",
    };
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string s = std::to_string(size);
        files.push_back("share/icons/hicolor/" + s + "x" + s + "/apps/" + id + ".png");
    }
    for (const auto& f : files) EXPECT_TRUE(fs::is_regular_file(usr() / f)) << f;
    const auto perms = fs::status(usr() / "bin/rukanote").permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);

    const std::string entry = readFileBytes(usr() / "share/applications" / (id + ".desktop"));
    for (const char* line : {"Name=RukaNote\n", "Name[ja]=ルカノート\n", "Exec=rukanote\n",
                             "Categories=Office;Calendar;\n", "Icon=jp.rukanote.RukaNote\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
}

TEST_F(Installed, DesktopEntryAndMetainfoPassTheirValidators) {
    if (!have("desktop-file-validate") || !have("appstreamcli"))
        GTEST_SKIP() << "desktop-file-validate or appstreamcli is not installed";
    const std::string id = kAppId;
    const ToolRun entry = run(QStringLiteral("desktop-file-validate"),
                              {q(usr() / "share/applications" / (id + ".desktop"))});
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_EQ(entry.output, "") << "warnings from desktop-file-validate";
    const ToolRun meta =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             q(usr() / "share/metainfo" / (id + ".metainfo.xml"))});
    EXPECT_EQ(meta.exitCode, 0) << meta.output;
}

// The installed program on a virtual display: its weekly window maps, and Ctrl+H shows the
// installed manual in the help window (found from bin/ in ../share/rukanote).
TEST_F(Installed, StartsFromTheInstallAndShowsItsManualInTheHelpWindow) {
    if (!have("xvfb-run") || !have("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    TempHome home;
    const std::string script =
        "\"$1\" --home \"$2\" & pid=$!\n"
        "w=$(xdotool search --sync --onlyvisible --name '^ルカノート$' | head -n1) || exit 2\n"
        "echo weekly window shown\n"
        "xdotool windowfocus --sync \"$w\"; sleep 0.5; xdotool key ctrl+h\n"
        "for i in $(seq 50); do\n"
        "  h=$(xdotool search --onlyvisible --name '使い方' | head -n1)\n"
        "  [ -n \"$h\" ] && break; sleep 0.2\n"
        "done\n"
        "[ -n \"$h\" ] && echo help window: $(xdotool getwindowname \"$h\")\n"
        "kill $pid; wait $pid\n";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const ToolRun r =
        run(QStringLiteral("xvfb-run"),
            {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1280x1024x24"),
             QStringLiteral("sh"), QStringLiteral("-c"), QString::fromStdString(script),
             QStringLiteral("sh"), q(usr() / "bin/rukanote"), q(home.path())},
            env, 60000);
    EXPECT_NE(r.output.find("weekly window shown"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("help window: ルカノート 使い方"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(home.path() / "RukaNote.ini")) << "the weekly window's start-up";
}

// The installed program finds its modules where they were installed, relative to bin/: the
// printing module makes the system's printer (a queue that is not installed is no
// printer), the iCalendar module its commands. The program itself links neither the
// printing library nor the iCalendar one: its start maps them only through the modules.
TEST_F(Installed, FindsItsModulesFromBinAndLinksNoneOfTheirLibraries) {
    qtApp();  // the print server is asked through a process with an event loop
    LoadedSystemPrinter printer(moduleFoldersFor(q(usr() / "bin")),
                                QStringLiteral("rukanote-no-such-queue"));
    try {
        printer.begin(QStringLiteral("test"));
        FAIL() << "no error";
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.description(), noPrinterDescription().toStdString());
    }
    LoadedCalendarExchange calendars(moduleFoldersFor(q(usr() / "bin")));
    EXPECT_NO_THROW(calendars.module());

    if (!have("readelf")) GTEST_SKIP() << "readelf is not installed";
    const ToolRun needed =
        run(QStringLiteral("readelf"), {QStringLiteral("-d"), q(usr() / "bin/rukanote")});
    ASSERT_EQ(needed.exitCode, 0) << needed.output;
    EXPECT_NE(needed.output.find("libQt6Widgets"), std::string::npos) << needed.output;
    for (const char* library : {"libQt6PrintSupport", "libical"})
        EXPECT_EQ(needed.output.find(library), std::string::npos) << library << "\n"
                                                                  << needed.output;
}

// The Debian package made by CPack from the build folder: it lists the installed files, and
// lintian finds no errors in it.
TEST(DebianPackage, BuildsListsItsFilesAndPassesLintian) {
    if (!have("cpack") || !have("dpkg-deb") || !have("dpkg-shlibdeps"))
        GTEST_SKIP() << "cpack, dpkg-deb or dpkg-shlibdeps is not installed";
    TempHome out;
    const ToolRun pack =
        run(QStringLiteral("cpack"),
            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
             q(kBuildDir / "CPackConfig.cmake"), QStringLiteral("-B"), q(out.path())});
    ASSERT_EQ(pack.exitCode, 0) << pack.output;
    fs::path deb;
    for (const auto& e : fs::directory_iterator(out.path()))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << pack.output;

    const ToolRun list = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), q(deb)});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    for (const char* f : {"./usr/bin/rukanote", "./usr/lib/rukanote/rukanote-printing.so",
                          "./usr/lib/rukanote/rukanote-ical.so",
                          "./usr/share/applications/jp.rukanote.RukaNote.desktop",
                          "./usr/share/metainfo/jp.rukanote.RukaNote.metainfo.xml",
                          "./usr/share/rukanote/manual.html"})
        EXPECT_NE(list.output.find(f), std::string::npos) << f << "\n" << list.output;
    const ToolRun info =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), q(deb), QStringLiteral("Depends")});
    for (const char* dep : {"libqt6widgets6", "libqt6printsupport6", "libical3",
                            "fonts-ipafont-gothic", "qt6-qpa-plugins", "qt6-translations-l10n"})
        EXPECT_NE(info.output.find(dep), std::string::npos) << dep << ": " << info.output;
    // Without an input method frontend for Qt 6 no Japanese can be typed.
    const ToolRun recommends = run(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("-f"), q(deb), QStringLiteral("Recommends")});
    EXPECT_EQ(recommends.output, "fcitx5-frontend-qt6 | ibus\n");

    if (!have("lintian")) GTEST_SKIP() << "lintian is not installed";
    const ToolRun lint = run(QStringLiteral("lintian"), {q(deb)});
    EXPECT_EQ(lint.output.find("E: "), std::string::npos) << lint.output;
}

}  // namespace
}  // namespace diary::testing
