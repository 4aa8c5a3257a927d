// The hand-over to the print spooler never freezes the weekly window: a print server that
// accepts the connection but never answers is given up at the time limit with its own
// message, and the status-bar clock keeps going meanwhile.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLabel>
#include <QStandardPaths>
#include <QTimer>

#include "printing/qt_printer.h"
#include "printing/qt_week_print.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"
#include "week/week_window.h"

namespace diary {
namespace {

using namespace std::chrono_literals;

// A TCP port on the loopback that takes connections (the kernel completes them) and never
// reads or answers; the print clients are pointed at it by CUPS_SERVER.
class SilentServer {
  public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            listen(fd_, 16) != 0 || getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        previous_ = qgetenv("CUPS_SERVER");
        hadPrevious_ = qEnvironmentVariableIsSet("CUPS_SERVER");
        qputenv("CUPS_SERVER", address().toUtf8());
    }
    ~SilentServer() {
        if (port_ != 0) {
            if (hadPrevious_)
                qputenv("CUPS_SERVER", previous_);
            else
                qunsetenv("CUPS_SERVER");
        }
        if (fd_ >= 0) close(fd_);
    }
    bool listening() const { return port_ != 0; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
    QByteArray previous_;
    bool hadPrevious_ = false;
};

TEST(PrintSpoolerWait, AServerThatNeverAnswersIsReportedWhileTheClockKeepsGoing) {
    testing::qtApp();
    if (QStandardPaths::findExecutable(QStringLiteral("lpstat")).isEmpty())
        GTEST_SKIP() << "the CUPS client lpstat is not installed (package cups-client)";
    SilentServer server;
    ASSERT_TRUE(server.listening());

    testing::TestWorld world;  // 31 December 2003, 12:00
    SystemPrinter printer({}, 2500ms);
    world.context.printer = &printer;
    WeekWindow form(world.context);
    form.startUp();
    form.show();
    int ticks = 0;
    QObject::connect(form.clockTimer(), &QTimer::timeout, [&] { ++ticks; });
    // The time moves on while the print waits; the clock shows it.
    QTimer::singleShot(50, [&] { world.clock.current.minute = 34; });

    printWeek(form, PrintLayout::Compact);

    ASSERT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_EQ(world.boxes.shown[1].text,
              QStringLiteral("エラー番号482\n印刷サーバー「%1」が応答しません。"
                             "印刷サーバーが動いているか確かめてから、もう一度印刷してください。\n")
                  .arg(server.address()));
    EXPECT_GE(ticks, 1) << "Timer1 stood still while the print waited";
    EXPECT_EQ(form.clockLabel()->text(), QStringLiteral("12月31日12時34分"));
}

}  // namespace
}  // namespace diary
#endif
