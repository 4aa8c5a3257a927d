// The program on a real X server with a window manager, which frames a window only after
// it is shown: the stored outer size must come back as it was, start after start, and it
// must give the client area that the same file gives on Windows, whatever frame the window
// manager draws. Skipped where Xvfb or a window manager (openbox) is not installed.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support_qt/qt_fakes.h"

#ifndef _WIN32
#include <signal.h>
#endif
#ifdef HAVE_XLIB
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Xvfb on a display number it picks itself, with openbox managing its windows.
class DesktopDisplay {
  public:
    // A screen of `dpi` dots per inch; `scale` is the program's QT_SCALE_FACTOR, if any.
    explicit DesktopDisplay(int dpi = 96, const QString& scale = {}) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            return;
        }
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        // -displayfd 1: the server writes its display number on standard output.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"),
                     QString::number(dpi)});
        if (!xvfb_.waitForStarted(10000)) return;
        QByteArray out;
        for (int i = 0; i < 200 && !out.contains('\n'); ++i) {
            xvfb_.waitForReadyRead(50);
            out += xvfb_.readAllStandardOutput();
        }
        if (!out.contains('\n')) return;
        display_ = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.insert(QStringLiteral("DISPLAY"), display_);
        env_.remove(QStringLiteral("QT_SCALE_FACTOR"));
        if (!scale.isEmpty()) env_.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        wm_.setProcessEnvironment(env_);
        wm_.start(QStringLiteral("openbox"), {});
        if (!wm_.waitForStarted(10000)) display_.clear();
        QThread::msleep(800);  // openbox takes the screen over
    }
    ~DesktopDisplay() {
        for (QProcess* p : {&wm_, &xvfb_}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(5000)) p->kill();
            p->waitForFinished(5000);
        }
    }
    bool ready() const { return !display_.isEmpty(); }
    const QString& display() const { return display_; }
    const QProcessEnvironment& environment() const { return env_; }

  private:
    QProcess xvfb_;
    QProcess wm_;
    QString display_;
    QProcessEnvironment env_;
};

// One start of the program that ends by SIGTERM, which runs the shutdown like the close box.
bool runOnce(const DesktopDisplay& desktop, const fs::path& home) {
    QProcess p;
    p.setProcessEnvironment(desktop.environment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(RUKANOTE_EXE),
            {QStringLiteral("--home"), QString::fromStdString(home.string())});
    if (!p.waitForStarted(10000)) return false;
    QThread::msleep(2500);  // shown, framed by the window manager, settled
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

TEST(WindowManagerSettings, StoredOuterSizeAndPlaceComeBackUnchanged) {
    DesktopDisplay desktop;
    if (!desktop.ready()) GTEST_SKIP() << "Xvfb with openbox is not available here";
    TempHome home;
    // 7305 x 6300 twips are 487 x 420 pixels; 3000 x 1500 twips are 200 x 100 pixels.
    const std::string stored = hexBytes("5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D 0A") +
                               "Top =1500\r\nLeft =3000\r\nHeight =6300\r\nWidth =7305\r\n";
    writeFileBytes(home.path() / "RukaNote.ini", stored);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(runOnce(desktop, home.path()));
        EXPECT_EQ(readFileBytes(home.path() / "RukaNote.ini"), stored)
            << "the window did not come back with its stored outer size and place";
    }
}

#ifdef HAVE_XLIB
// What the window shows on the screen, read while the program runs.
struct WindowLook {
    QImage image;  // the program's own window: menu bar and client area
    int width = 0;
    int height = 0;
    int menuBarHeight = -1;         // rows above the client area's first row
    bool frameBottomShown = false;  // the header frame's bottom line above the status bar
};

QImage grab(Display* x, Window w) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x, w, &attributes)) return {};
    XImage* shot = XGetImage(x, w, 0, 0, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!shot) return {};
    QImage image(attributes.width, attributes.height, QImage::Format_RGB32);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x0 = 0; x0 < attributes.width; ++x0) {
            image.setPixel(x0, y, static_cast<QRgb>(XGetPixel(shot, x0, y) & 0xFFFFFF));
        }
    }
    XDestroyImage(shot);
    return image;
}

// The client area's first row, found in a column `x` right of the toolbar's buttons: the
// toolbar's upper edge lines lie there in shadow grey and then white, `ratio` rows each,
// with nothing white above them in the menu bar. -1 when not found.
int clientTop(const QImage& image, int x, int ratio) {
    for (int y = ratio; y < image.height(); ++y) {
        if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) continue;
        return qGray(image.pixel(x, y - ratio)) < 200 ? y - ratio : -1;
    }
    return -1;
}

// One start of the program, looked at once it is framed and settled, then ended by SIGTERM.
bool runAndLook(const DesktopDisplay& desktop, const fs::path& home, WindowLook& look) {
    Display* x = XOpenDisplay(desktop.display().toLocal8Bit().constData());
    if (!x) return false;
    QProcess p;
    p.setProcessEnvironment(desktop.environment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(RUKANOTE_EXE),
            {QStringLiteral("--home"), QString::fromStdString(home.string())});
    bool ok = p.waitForStarted(10000);
    QThread::msleep(2500);  // shown, framed by the window manager, settled
    if (ok) {
        QProcess search;
        search.setProcessEnvironment(desktop.environment());
        search.start(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(p.processId()),
                      QStringLiteral("--name"), QStringLiteral("^ルカノート$")});
        search.waitForFinished(10000);
        const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
        const Window w = ids.isEmpty() ? 0 : ids.first().toULong();
        ok = w != 0;
        if (ok) look.image = grab(x, w);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        ok = p.waitForFinished(20000) && p.exitCode() == 0 && ok;
    }
    XCloseDisplay(x);
    if (look.image.isNull()) return false;
    look.width = look.image.width();
    look.height = look.image.height();
    // Column 470: right of the clock, left of the frame's right edge.
    look.menuBarHeight = clientTop(look.image, 470, 1);
    if (look.menuBarHeight >= 0) {
        // The frame's bottom line is 3 pixels wide about y = 5320 twips (row 354.7); the
        // status bar begins 288 twips above the client area's bottom.
        for (int y = look.menuBarHeight + 352; y <= look.menuBarHeight + 357; ++y) {
            if (y < look.height && (look.image.pixel(470, y) & 0xFFFFFF) == 0) {
                look.frameBottomShown = true;
            }
        }
    }
    return ok;
}

std::string settingsText(const std::string& top, const std::string& left, const std::string& height,
                         const std::string& width) {
    return hexBytes("5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D 0A") + "Top =" + top +
           "\r\nLeft =" + left + "\r\nHeight =" + height + "\r\nWidth =" + width + "\r\n";
}

// The window shows its designed client area below the menu bar under this window manager's
// frame, whatever size the file stores; the file written back at the end keeps the size the
// Windows program reads from it (its client area plus 124 x 612 twips of frame, held
// between the built-in size and the screen's), and values that did not change come back as
// they were read.
TEST(WindowManagerSettings, StoredSizeComesBackAndTheWindowKeepsItsDesignedSize) {
    DesktopDisplay desktop;
    if (!desktop.ready()) GTEST_SKIP() << "Xvfb with openbox is not available here";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    struct Case {
        const char* name;
        std::string file;
        int clientWidth;  // pixels, below the menu bar
        int clientHeight;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"the default file shows the built-in area whole",
         settingsText("100", "100", "6300", "7300"), 478, 379,
         settingsText("100", "100", "6300", "7300")},
        {"sizes and places that are no whole pixels", settingsText("101", "1507", "7512", "9130"),
         478, 379, settingsText("101", "1507", "7512", "9130")},
        {"no Height and Width lines",
         hexBytes("5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D 0A") + "Top =300\r\nLeft =450\r\n",
         478, 379, settingsText("300", "450", "6300", "7300")},
        {"a byte order mark before the Top line",
         hexBytes("EF BB BF") + "Top =1500\r\nLeft =3000\r\nHeight =6300\r\nWidth =7300\r\n", 478,
         379, settingsText("1500", "3000", "6300", "7300")},
        {"zero and negative sizes", settingsText("100", "100", "0", "-7300"), 478, 379,
         settingsText("100", "100", "6300", "7300")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        writeFileBytes(home.path() / "RukaNote.ini", c.file);
        WindowLook look;
        ASSERT_TRUE(runAndLook(desktop, home.path(), look));
        ASSERT_GE(look.menuBarHeight, 10) << "the client area's first row was not found";
        EXPECT_EQ(look.width, c.clientWidth);
        EXPECT_EQ(look.height - look.menuBarHeight, c.clientHeight);
        EXPECT_TRUE(look.frameBottomShown) << "the status bar covers the last row";
        EXPECT_EQ(readFileBytes(home.path() / "RukaNote.ini"), c.written);
    }

    // A size beyond the screen is limited to the screen's available area (all of it under
    // a bare openbox) for the file, and that is what is written back.
    TempHome home;
    writeFileBytes(home.path() / "RukaNote.ini", settingsText("0", "0", "99999", "99999"));
    WindowLook look;
    ASSERT_TRUE(runAndLook(desktop, home.path(), look));
    EXPECT_EQ(look.width, 478);
    EXPECT_EQ(look.height - look.menuBarHeight, 379);
    EXPECT_EQ(readFileBytes(home.path() / "RukaNote.ini"),
              settingsText("0", "0", std::to_string(1024 * 15), std::to_string(1280 * 15)));
}

// With a scale factor of 2 on a 192-dpi screen the window keeps its layout at twice the
// pixels, and its drawings are made at that density: the weekday names show detail finer
// than a logical pixel (an image drawn at one pixel per logical pixel and stretched would
// repeat every column twice), and they stand whole above the header's lower rule.
TEST(WindowManagerSettings, ScaleFactorTwoKeepsTheLayoutAndDrawsSharp) {
    DesktopDisplay desktop(192, QStringLiteral("2"));
    if (!desktop.ready()) GTEST_SKIP() << "Xvfb with openbox is not available here";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    TempHome home;
    writeFileBytes(home.path() / "RukaNote.ini", settingsText("100", "100", "6300", "7300"));
    WindowLook look;
    ASSERT_TRUE(runAndLook(desktop, home.path(), look));
    const QImage& image = look.image;
    const int top = clientTop(image, 940, 2);
    ASSERT_GT(top, 20) << "the client area's first row was not found";
    EXPECT_EQ(image.width(), 2 * 478);
    EXPECT_EQ(image.height() - top, 2 * 379);

    // The header's lower rule: 1095 twips is logical row 73, device rows 146 and 147.
    const int rule = top + 146;
    const int left = 2 * 29;  // MON from 440 twips
    const int right = 2 * 60;
    int unlikePairs = 0;
    int ink = 0;
    for (int x = left; x <= right; ++x) {
        EXPECT_EQ(image.pixel(x, rule) & 0xFFFFFF, 0u) << x;
        EXPECT_EQ(image.pixel(x, rule + 1) & 0xFFFFFF, 0u) << x;
        EXPECT_EQ(image.pixel(x, rule - 1) & 0xFFFFFF, 0xFFFFFFu)
            << "MON runs into the rule at " << x;
        EXPECT_EQ(image.pixel(x, rule - 2) & 0xFFFFFF, 0xFFFFFFu)
            << "MON runs into the rule at " << x;
    }
    for (int y = top + 2 * 62; y < rule - 2; ++y) {
        for (int x = left; x + 1 <= right; x += 2) {
            if (qGray(image.pixel(x, y)) < 128) ++ink;
            if (image.pixel(x, y) != image.pixel(x + 1, y)) ++unlikePairs;
        }
    }
    EXPECT_GT(ink, 20) << "MON is drawn";
    EXPECT_GT(unlikePairs, 10) << "MON is a stretched picture of one pixel per logical pixel";
}
#endif
#endif

}  // namespace
}  // namespace diary::testing
