#pragma once

// Real CalDAV servers for the sync tests, started on 127.0.0.1 by the test itself: a
// Radicale with an htpasswd user or a Xandikos, behind a proxy that can slow or drop the
// connection, and an independent CalDAV client (python3-caldav, tests/sync/phone.py) as
// the phone. The program is run without a desktop session, so the password goes to the
// owner-only file.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "ical/ical_fixture.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "support/fakes.h"
#include "sync/local_scan.h"
#include "sync/sync_state.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::testing {
namespace fs = std::filesystem;

inline const QString kUser = QStringLiteral("tester");
inline const QString kPassword = QStringLiteral("Pw-Tsubame-7731-qz");  // distinctive, for the grep
inline const QString kPython = QStringLiteral("/usr/bin/python3");
inline const Date kMonday =
    mondayOf(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));

inline QString script(const char* name) {
    return QStringLiteral(RUKANOTE_SOURCE_DIR "/tests/sync/") + QLatin1String(name);
}

inline int freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

inline bool waitForPort(int port) {
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        if (socket.waitForConnected(100)) return true;
        QThread::msleep(100);
    }
    return false;
}

struct Result {
    int status = -1;
    QString out;
    QString err;
};

inline Result run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                  const QByteArray& input = {}) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

enum class Server { Radicale, Xandikos };

class CalDavServerTest : public ::testing::Test {
  protected:
    void startServer(Server kind) {
        const fs::path dir = root_.path() / "server";
        fs::create_directories(dir);
        serverPort_ = freePort();
        QStringList args;
        QString program;
        if (kind == Server::Radicale) {
            std::ofstream(dir / "users")
                << kUser.toStdString() << ":" << kPassword.toStdString() << "\n";
            std::ofstream(dir / "config")
                << "[server]\nhosts = 127.0.0.1:" << serverPort_ << "\n[auth]\ntype = htpasswd\n"
                << "htpasswd_filename = " << (dir / "users").string()
                << "\nhtpasswd_encryption = plain\n"
                << "[storage]\nfilesystem_folder = " << (dir / "collections").string()
                << "\n[rights]\ntype = owner_only\n[logging]\nlevel = warning\n";
            program = QStringLiteral("radicale");
            args = {QStringLiteral("-C"), QString::fromStdString((dir / "config").string())};
        } else {
            program = QStringLiteral("xandikos");
            args = {QStringLiteral("--defaults"),         QStringLiteral("-d"),
                    QString::fromStdString(dir.string()), QStringLiteral("-l"),
                    QStringLiteral("127.0.0.1"),          QStringLiteral("-p"),
                    QString::number(serverPort_)};
        }
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start(program, args);
        ASSERT_TRUE(server_.waitForStarted()) << program.toStdString() << " did not start";
        ASSERT_TRUE(waitForPort(serverPort_)) << program.toStdString() << " does not answer";
        // The diary reaches the server through the proxy, whose behaviour the tests set.
        proxyPort_ = freePort();
        startProxy(0, -1);
        if (kind == Server::Radicale) {
            const Result made =
                run(kPython,
                    {script("phone.py"), baseUrl() + kUser + QLatin1Char('/'), kUser, kPassword,
                     QStringLiteral("make-calendar"), QStringLiteral("diary")},
                    env());
            ASSERT_EQ(made.status, 0) << made.err.toStdString();
            calendar_ = made.out.trimmed();
        } else {
            calendar_ = baseUrl() + QStringLiteral("user/calendars/calendar/");
        }
    }

    // A new calendar of the test's user on Radicale; its address.
    QString makeCalendar(const QString& name) {
        const Result made = run(kPython,
                                {script("phone.py"), baseUrl() + kUser + QLatin1Char('/'), kUser,
                                 kPassword, QStringLiteral("make-calendar"), name},
                                env());
        EXPECT_EQ(made.status, 0) << made.err.toStdString();
        return made.out.trimmed();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(proxyPort_); }

    // A proxy in front of the server that waits `delay` seconds before each request and
    // drops every connection after `limit` requests (-1: never).
    void startProxy(double delay, int limit) {
        stopProxy();
        proxy_.start(kPython,
                     {script("proxy.py"), QString::number(serverPort_), QString::number(proxyPort_),
                      QString::number(delay), QString::number(limit)});
        ASSERT_TRUE(proxy_.waitForStarted());
        ASSERT_TRUE(waitForPort(proxyPort_));
    }
    void stopProxy() {
        if (proxy_.state() == QProcess::NotRunning) return;
        proxy_.kill();
        proxy_.waitForFinished();
    }

    void TearDown() override {
        stopProxy();
        server_.kill();
        server_.waitForFinished();
    }

    // No desktop session, no secret store: as from cron.
    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"})
            e.remove(QLatin1String(name));
        e.insert(QStringLiteral("HOME"), QString::fromStdString(userHome().string()));
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The program and the phone read local times alike, whatever the machine's zone.
        e.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        return e;
    }
    fs::path userHome() const { return root_.path() / "user"; }
    fs::path home() const { return root_.path() / "diary"; }

    Result rukanote(const QStringList& args, const QByteArray& input = {}) {
        results_.push_back(run(
            QStringLiteral(RUKANOTE_EXE),
            QStringList{QStringLiteral("--home"), QString::fromStdString(home().string())} + args,
            env(), input));
        return results_.back();
    }
    Result sync() { return rukanote({QStringLiteral("--sync")}); }
    // Starts a sync that the test may kill.
    void startSync(QProcess& p) const {
        p.setProcessEnvironment(env());
        p.start(QStringLiteral(RUKANOTE_EXE),
                {QStringLiteral("--home"), QString::fromStdString(home().string()),
                 QStringLiteral("--sync")});
        ASSERT_TRUE(p.waitForStarted());
    }
    Result phone(const QStringList& args) {
        return run(kPython, QStringList{script("phone.py"), calendar_, kUser, kPassword} + args,
                   env());
    }

    void setUpAccount() {
        const Result r = rukanote({QStringLiteral("--sync-account"), calendar_, kUser},
                                  kPassword.toUtf8() + "\n");
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }

    // The diary's records in the phone's dump form: "START END SUMMARY COLOR", sorted.
    std::vector<std::string> diaryView() const {
        std::vector<std::string> out;
        auto stamp = [](Date d, int minutes) {
            if (minutes == 24 * 60) {
                d = addDays(d, 1);
                minutes = 0;
            }
            char text[32];
            std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00", yearOf(d), monthOf(d),
                          dayOf(d), minutes / 60, minutes % 60);
            return std::string(text);
        };
        for (const sync::LocalItem& item : sync::diaryItems(home())) {
            if (item.kind == sync::LocalItem::Kind::Memo) {
                const std::string day = stamp(item.day, 0).substr(0, 8);
                out.push_back(day + " " + stamp(addDays(item.day, 1), 0).substr(0, 8) + " " +
                              item.bytes + " black");
                continue;
            }
            const auto r = storage::ScheduleRecord::decode(item.bytes);
            const auto start = week::timeOfY(r.y1), end = week::timeOfY(r.y2);
            const char* colour = r.color == 4.0f ? "maroon" : r.color == 1.0f ? "navy" : "black";
            out.push_back(stamp(item.day, start.hour * 60 + start.minute) + " " +
                          stamp(item.day, end.hour * 60 + end.minute) + " " +
                          cp932::trimRight(r.text) + " " + colour);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> phoneView() {
        const Result r = phone({QStringLiteral("dump")});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        std::vector<std::string> out;
        for (QString line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.endsWith(QLatin1String(" -")))
                line = line.left(line.size() - 1) + QStringLiteral("black");
            out.push_back(line.toStdString());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    void expectAgree(std::size_t count) {
        const auto diary = diaryView();
        EXPECT_EQ(phoneView(), diary);
        EXPECT_EQ(diary.size(), count);
    }
    void expectSynced() {
        const Result r = sync();
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }

    std::string dayStamp(int d, const char* time) const {
        const Date day = addDays(kMonday, d - 1);
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d%s", yearOf(day), monthOf(day), dayOf(day),
                      time);
        return text;
    }

    fs::path week() const { return storage::weekFilePath(home(), kMonday); }

    TempHome root_;
    QProcess server_;
    QProcess proxy_;
    int serverPort_ = 0;
    int proxyPort_ = 0;
    QString calendar_;
    std::vector<Result> results_;
};

}  // namespace diary::testing
