// The first sync of a calendar of 5,000 events on the real servers (Radicale and
// Xandikos, started here on 127.0.0.1), against one calendar-query of all of them: the
// sync fetches them in one query, so it should take no more than about three times as
// long. The fetch in multigets of 100 events that came before is measured beside them.
// Run by hand, never by CTest:
//   cmake --build build --target caldav_first_sync && build/bench/caldav_first_sync [EVENTS]
#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/dates.h"
#include "sync/qt_caldav_client.h"
#include "sync/sync_engine.h"
#include "sync/sync_state.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const QString kUser = QStringLiteral("bench");
const QString kPassword = QStringLiteral("bench-password");

int freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

bool waitForPort(int port) {
    for (int i = 0; i < 200; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (socket.waitForConnected(100)) return true;
        QThread::msleep(100);
    }
    return false;
}

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// One event a day from 2026-01-01 on, at 9:00 for an hour, each with a UID of its own.
std::string eventText(int n) {
    const diary::Date day = diary::addDays(diary::makeDate(2026, 1, 1), n % 700);
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d", diary::yearOf(day), diary::monthOf(day),
                  diary::dayOf(day));
    const int hour = 6 + n / 700;
    char text[512];
    std::snprintf(text, sizeof text,
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:bench-%d\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%sT%02d0000\r\n"
                  "DTEND:%sT%02d3000\r\nSUMMARY:予定 %d\r\nLOCATION:会議室 %d\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n",
                  n, stamp, hour, stamp, hour, n, n % 10);
    return text;
}

struct Figures {
    double fill = 0, query = 0, multigets = 0, firstSync = 0;
    std::size_t fetched = 0, written = 0;
};

Figures measure(const QUrl& calendar, int events, const fs::path& home) {
    Figures f;
    diary::sync::CalDavClient client(calendar, {kUser, kPassword});
    auto start = Clock::now();
    for (int n = 0; n < events; ++n) {
        const std::string href = client.hrefFor("bench-" + std::to_string(n));
        client.put(href, eventText(n), {});
    }
    f.fill = seconds(start);

    const std::optional<diary::sync::RemoteChanges> all = client.changesSince({});
    std::vector<std::string> hrefs;
    for (const auto& v : all->changed) hrefs.push_back(v.href);

    start = Clock::now();
    f.fetched = client.fetch(hrefs).size();  // many events: one calendar-query
    f.query = seconds(start);

    start = Clock::now();
    for (std::size_t at = 0; at < hrefs.size(); at += 100) {
        const std::vector<std::string> part(
            hrefs.begin() + static_cast<std::ptrdiff_t>(at),
            hrefs.begin() + static_cast<std::ptrdiff_t>(std::min(hrefs.size(), at + 100)));
        client.fetch(part);  // a hundred: one multiget
    }
    f.multigets = seconds(start);

    diary::sync::SyncOptions options;
    options.calendarUrl = calendar.toString().toStdString();
    options.today = diary::makeDate(2026, 6, 1);
    options.nowUtc = 1780000000;
    options.newUid = diary::sync::randomUid;
    fs::create_directories(home);
    diary::sync::CalDavClient syncing(calendar, {kUser, kPassword});
    start = Clock::now();
    f.written = diary::sync::synchronize(home, syncing, options).written;
    f.firstSync = seconds(start);
    return f;
}

void report(const char* server, int events, const Figures& f) {
    std::printf(
        "%-9s %d events (filled in %.1f s): one calendar-query %.2f s (%zu events), "
        "multigets of 100 %.2f s, first sync %.2f s (%zu records) = %.2f x the query\n",
        server, events, f.fill, f.query, f.fetched, f.multigets, f.firstSync, f.written,
        f.firstSync / f.query);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir root;
    const fs::path dir = root.path().toStdString();

    {
        const int port = freePort();
        fs::create_directories(dir / "radicale");
        std::ofstream(dir / "radicale" / "users")
            << kUser.toStdString() << ":" << kPassword.toStdString() << "\n";
        std::ofstream(dir / "radicale" / "config")
            << "[server]\nhosts = 127.0.0.1:" << port << "\n[auth]\ntype = htpasswd\n"
            << "htpasswd_filename = " << (dir / "radicale" / "users").string()
            << "\nhtpasswd_encryption = plain\n[storage]\nfilesystem_folder = "
            << (dir / "radicale" / "collections").string()
            << "\n[rights]\ntype = owner_only\n[logging]\nlevel = warning\n";
        QProcess radicale;
        radicale.setStandardErrorFile(QProcess::nullDevice());
        radicale.start(
            QStringLiteral("radicale"),
            {QStringLiteral("-C"), QString::fromStdString((dir / "radicale" / "config").string())});
        if (!waitForPort(port)) {
            std::fprintf(stderr, "radicale did not start\n");
            return 1;
        }
        // A calendar made by MKCALENDAR (Radicale makes none by itself).
        QProcess make;
        make.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-u"), kUser + ":" + kPassword,
                    QStringLiteral("-X"), QStringLiteral("MKCALENDAR"),
                    QStringLiteral("http://127.0.0.1:%1/%2/diary/").arg(port).arg(kUser)});
        make.waitForFinished();
        report("Radicale", events,
               measure(QUrl(QStringLiteral("http://127.0.0.1:%1/%2/diary/").arg(port).arg(kUser)),
                       events, dir / "diary-radicale"));
        radicale.kill();
        radicale.waitForFinished();
    }
    {
        const int port = freePort();
        QProcess xandikos;
        xandikos.setStandardErrorFile(QProcess::nullDevice());
        xandikos.start(QStringLiteral("xandikos"),
                       {QStringLiteral("--defaults"), QStringLiteral("-d"),
                        QString::fromStdString((dir / "xandikos").string()), QStringLiteral("-l"),
                        QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port)});
        if (!waitForPort(port)) {
            std::fprintf(stderr, "xandikos did not start\n");
            return 1;
        }
        report(
            "Xandikos", events,
            measure(QUrl(QStringLiteral("http://127.0.0.1:%1/user/calendars/calendar/").arg(port)),
                    events, dir / "diary-xandikos"));
        xandikos.kill();
        xandikos.waitForFinished();
    }
    return 0;
}
