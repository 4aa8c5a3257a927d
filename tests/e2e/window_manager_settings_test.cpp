// The program on a real X server with a window manager, which frames a window only after
// it is shown: the stored outer size must come back as it was, start after start. Skipped
// where Xvfb or a window manager (openbox) is not installed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "support_qt/qt_fakes.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// Xvfb on a display number it picks itself, with openbox managing its windows.
class DesktopDisplay {
  public:
    DesktopDisplay() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
            return;
        }
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        // -displayfd 1: the server writes its display number on standard output.
        xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1280x1024x24")});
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
#endif

}  // namespace
}  // namespace diary::testing
