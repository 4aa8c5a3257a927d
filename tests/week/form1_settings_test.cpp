// The window settings applied at start-up and written back at shutdown.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <filesystem>

#include "storage/settings_file.h"
#include "support_qt/week_window.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

fs::path iniOf(const WeekWindow& w) {
    return w.home() / "RukaNote.ini";
}

// "[windowのsize]" in CP932 and CRLF line ends.
const std::string kSection = hexBytes("5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D 0A");

std::string settingsBytes(const std::string& top, const std::string& left,
                          const std::string& height, const std::string& width) {
    return kSection + "Top =" + top + "\r\nLeft =" + left + "\r\nHeight =" + height +
           "\r\nWidth =" + width + "\r\n";
}

TEST(WindowSettings, FirstStartWritesDefaultsAndKeepsTheBuiltInSize) {
    WeekWindow w;
    Form1& f = w.start();
    EXPECT_EQ(readFileBytes(iniOf(w)), settingsBytes("100", "100", "6300", "7300"));
    // Built-in client area 7176 x 5688 twips below the menu bar.
    EXPECT_EQ(f.surface->size(), QSize(twipsToPixels(7176), twipsToPixels(5688)));
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST(WindowSettings, StoredPlaceAndOuterSizeAreApplied) {
    WeekWindow w;
    writeFileBytes(iniOf(w), settingsBytes("300", "450", "6000", "8000"));
    Form1& f = w.start();
    // No window frame on this platform: the outer size is the window's size.
    EXPECT_EQ(f.frameGeometry(), QRect(30, 20, 533, 400));
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST(WindowSettings, DamagedLinesKeepTheBuiltInValues) {
    WeekWindow w;
    const QSize builtIn = [&] {
        WeekWindow fresh;
        return fresh.start().frameGeometry().size();
    }();
    writeFileBytes(iniOf(w), kSection + "Top =12x\r\nLeft =600\r\ntop =900\r\nHeight =\r\n" +
                                 "Width =8000\r\n");
    Form1& f = w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(f.frameGeometry().x(), 40);
    EXPECT_EQ(f.frameGeometry().width(), 533);
    EXPECT_EQ(f.frameGeometry().height(), builtIn.height());
    // The grid and the week are there all the same.
    EXPECT_EQ(f.LblDate[1]->text(), QStringLiteral("2003/12/29"));
}

TEST(WindowSettings, PlaceOutsideEveryScreenGoesToThePrimaryScreen) {
    WeekWindow w;
    writeFileBytes(iniOf(w), settingsBytes("99999", "99999", "6000", "8000"));
    Form1& f = w.start();
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(f.frameGeometry().topLeft(), primary->availableGeometry().topLeft());
    EXPECT_EQ(f.frameGeometry().size(), QSize(533, 400));

    // Partly on a screen is left as stored.
    WeekWindow partly;
    writeFileBytes(iniOf(partly), settingsBytes("-1200", "-3000", "6000", "8000"));
    EXPECT_EQ(partly.start().frameGeometry().topLeft(), QPoint(-200, -80));
}

TEST(WindowSettings, ShutdownWritesThePlaceWhenTheFileExists) {
    WeekWindow w;
    Form1& f = w.start();
    f.setGeometry(40, 60, 500, 420);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(readFileBytes(iniOf(w)), settingsBytes("900", "600", "6300", "7500"));
}

TEST(WindowSettings, ShutdownWritesNothingWhenTheFileIsGone) {
    WeekWindow w;
    Form1& f = w.start();
    fs::remove(iniOf(w));
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(fs::exists(iniOf(w)));
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST(WindowSettings, ShutdownFailureIsReportedAndTheWindowClosesAllTheSame) {
    WeekWindow w;
    Form1& f = w.start();
    // A folder in the file's place: it exists, but cannot be written as a file.
    fs::remove(iniOf(w));
    fs::create_directory(iniOf(w));
    EXPECT_TRUE(f.close());
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("予期せぬエラーの発生"));
}

}  // namespace
}  // namespace diary::testing
