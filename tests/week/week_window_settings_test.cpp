// The window settings applied at start-up and written back at shutdown.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/settings_file.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

fs::path iniOf(const WeekWorld& w) {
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
    WeekWorld w;
    WeekWindow& f = w.start();
    EXPECT_EQ(readFileBytes(iniOf(w)), settingsBytes("100", "100", "6300", "7300"));
    // Built-in client area 7176 x 5688 twips below the menu bar.
    EXPECT_EQ(f.formSurface()->size(), QSize(twipsToPixels(7176), twipsToPixels(5688)));
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

// The client area below the menu bar, in pixels, once the window is laid out.
QSize clientOf(WeekWindow& f) {
    f.layout()->activate();
    return f.formSurface()->size();
}

// The built-in client area of 7176 x 5688 twips.
const QSize kDesigned(478, 379);

// The stored size is the Windows program's outer size: its client area plus 124 x 612
// twips of frame, title and menu bar. It comes back as that program reads it (held between
// the built-in size and the screen's), while the window here keeps its designed client
// area whatever the file says: its layout is drawn for that one size.
TEST(WindowSettings, StoredValuesComeBackUnchangedAndTheClientAreaIsTheDesignedOne) {
    qtApp();
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QSize screen = primary->availableGeometry().size();
    const std::string bom = hexBytes("EF BB BF");
    struct Case {
        const char* name;
        std::string file;
        std::string written;  // after a shutdown with nothing moved
    };
    const std::vector<Case> cases = {
        {"the default file is the built-in client area",
         settingsBytes("100", "100", "6300", "7300"), settingsBytes("100", "100", "6300", "7300")},
        {"places and sizes that are no whole pixels stay as stored",
         settingsBytes("101", "1507", "7512", "9130"),
         settingsBytes("101", "1507", "7512", "9130")},
        {"no Height and Width lines keep the built-in client area",
         kSection + "Top =300\r\nLeft =450\r\n", settingsBytes("300", "450", "6300", "7300")},
        {"a byte order mark before the Top line",
         bom + "Top =150\r\nLeft =150\r\nHeight =6300\r\nWidth =7300\r\n",
         settingsBytes("150", "150", "6300", "7300")},
        {"zero and negative sizes are the built-in size", settingsBytes("100", "100", "-4000", "0"),
         settingsBytes("100", "100", "6300", "7300")},
        {"a size smaller than the built-in one is the built-in size",
         settingsBytes("100", "100", "3000", "5000"), settingsBytes("100", "100", "6300", "7300")},
        {"a size beyond the screen is the screen's available area",
         settingsBytes("0", "0", "99999", "99999"),
         settingsBytes("0", "0", std::to_string(screen.height() * 15),
                       std::to_string(screen.width() * 15))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeekWorld w;
        writeFileBytes(iniOf(w), c.file);
        WeekWindow& f = w.start();
        EXPECT_TRUE(w.world.boxes.shown.empty());
        EXPECT_EQ(clientOf(f), kDesigned);
        EXPECT_TRUE(f.close());
        EXPECT_EQ(readFileBytes(iniOf(w)), c.written);
    }
}

TEST(WindowSettings, StoredPlaceIsTheOuterCorner) {
    WeekWorld w;
    writeFileBytes(iniOf(w), settingsBytes("300", "450", "6300", "8000"));
    WeekWindow& f = w.start();
    EXPECT_EQ(f.frameGeometry().topLeft(), QPoint(30, 20));
    EXPECT_EQ(clientOf(f), kDesigned);
}

TEST(WindowSettings, DamagedLinesKeepTheBuiltInValues) {
    WeekWorld w;
    writeFileBytes(iniOf(w), kSection + "Top =12x\r\nLeft =600\r\ntop =900\r\nHeight =\r\n" +
                                 "Width =8000\r\n");
    WeekWindow& f = w.start();
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(f.frameGeometry().x(), 40);
    EXPECT_EQ(clientOf(f), kDesigned);
    // The grid and the week are there all the same.
    EXPECT_EQ(f.header()->dateText(1)->text(), QStringLiteral("2003/12/29"));
}

TEST(WindowSettings, PlaceOutsideEveryScreenGoesToThePrimaryScreen) {
    WeekWorld w;
    writeFileBytes(iniOf(w), settingsBytes("99999", "99999", "6300", "8000"));
    WeekWindow& f = w.start();
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QPoint corner = primary->availableGeometry().topLeft();
    EXPECT_EQ(f.frameGeometry().topLeft(), corner);
    // The place written back is the real one, not the stored one.
    EXPECT_TRUE(f.close());
    EXPECT_EQ(readFileBytes(iniOf(w)),
              settingsBytes(std::to_string(corner.y() * 15), std::to_string(corner.x() * 15),
                            "6300", "8000"));

    // Partly on a screen is left as stored.
    WeekWorld partly;
    writeFileBytes(iniOf(partly), settingsBytes("-1200", "-3000", "6000", "8000"));
    EXPECT_EQ(partly.start().frameGeometry().topLeft(), QPoint(-200, -80));
}

// A window the user moved is written at its new place; a resize is refused, and the size
// written is the one the file gave.
TEST(WindowSettings, ShutdownWritesTheRealPlaceAndTheStoredSize) {
    WeekWorld w;
    WeekWindow& f = w.start();
    const QSize size = f.size();
    f.move(40, 60);
    f.resize(500, 420);
    EXPECT_EQ(f.size(), size);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(readFileBytes(iniOf(w)), settingsBytes("900", "600", "6300", "7300"));
}

// A stored size larger than the designed one leaves the window at its designed size, its
// toolbar's edge lines and its status bar spanning that width, and a resize of the shown
// window is refused: nothing is left in a corner of a larger window.
TEST(WindowSettings, ALargerStoredSizeKeepsTheDesignedWindow) {
    WeekWorld w;
    writeFileBytes(iniOf(w), settingsBytes("100", "100", "9000", "10624"));
    WeekWindow& f = w.start();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.formSurface()->size(), kDesigned);
    EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "the window manager may resize it";
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(f.toolbarLine(7)->geometry(), QRect(0, 0, 478, 1));
        EXPECT_EQ(f.toolbarLine(8)->geometry(), QRect(0, 1, 478, 1));
        EXPECT_EQ(f.toolbar()->width(), 478);
        EXPECT_EQ(f.statusPanel()->geometry(),
                  QRect(0, 379 - twipsToPixels(288), 478, twipsToPixels(288)));
        f.resize(900, f.height() + 100);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(f.formSurface()->size(), kDesigned);
    EXPECT_TRUE(f.close());
    EXPECT_EQ(readFileBytes(iniOf(w)), settingsBytes("100", "100", "9000", "10624"));
}

TEST(WindowSettings, ShutdownWritesNothingWhenTheFileIsGone) {
    WeekWorld w;
    WeekWindow& f = w.start();
    fs::remove(iniOf(w));
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(fs::exists(iniOf(w)));
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

TEST(WindowSettings, ShutdownFailureIsReportedAndTheWindowClosesAllTheSame) {
    WeekWorld w;
    WeekWindow& f = w.start();
    // A folder in the file's place: it exists, but cannot be written as a file.
    fs::remove(iniOf(w));
    fs::create_directory(iniOf(w));
    EXPECT_TRUE(f.close());
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], f));
}

}  // namespace
}  // namespace diary::testing
