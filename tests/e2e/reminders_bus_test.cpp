// The program's reminders on a private session bus with a real notification server
// (python3-dbusmock's notification daemon) and a private stand-in for the system bus with
// logind's template: the Notify calls the server receives, at the moments they come.
// The program runs on Xvfb with its clock set by libfaketime, which starts it at a chosen
// moment of the diary and moves it when the test rewrites the time file. A second start
// reaches the running program over the same session bus. Skipped where dbus-daemon,
// python3-dbusmock, libfaketime or Xvfb is not installed.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/dates.h"
#include "storage/week_file.h"
#include "support/fakes.h"
#include "support_qt/qt_processes.h"
#include "week/week_geometry.h"

#ifdef HAVE_XLIB
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace diary::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

#if defined(HAVE_XLIB) && !defined(_WIN32)

const QString kPython = QStringLiteral("/usr/bin/python3");
const char* const kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr Date kMonday{year{2026}, December, day{21}};

// A dbusmock template on a bus, logging the calls it receives to a file.
class Mock {
  public:
    Mock(const QString& busAddress, const QString& name, const QString& tmpl, bool system,
         fs::path log)
        : address_(busAddress), name_(name), log_(std::move(log)) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(system ? QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")
                          : QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   busAddress);
        process_.setProcessEnvironment(env);
        QStringList args{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("-l"),
                         QString::fromStdString(log_.string())};
        if (system) args << QStringLiteral("--system");
        args << QStringLiteral("--template") << tmpl;
        process_.start(kPython, args);
        ready_ = process_.waitForStarted(5000) && waitForName();
    }
    // A bare object `path` with `interface` under `name` on the session bus, which the test
    // gives its methods and properties (add).
    Mock(const QString& busAddress, const QString& name, const QString& path,
         const QString& interface, fs::path log)
        : address_(busAddress), name_(name), log_(std::move(log)) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        process_.setProcessEnvironment(env);
        process_.start(kPython,
                       {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("-l"),
                        QString::fromStdString(log_.string()), name, path, interface});
        ready_ = process_.waitForStarted(5000) && waitForName();
    }
    ~Mock() { stopProcess(process_); }

    // Calls a method of the mock's own interface on the object `path`: `call` is its Python
    // call on `o`, such as "AddProperty('i', 'P', True", closed here.
    bool add(const QString& path, const QString& call) {
        const QString script = QStringLiteral(
                                   "import dbus, sys\n"
                                   "b = dbus.bus.BusConnection(sys.argv[1])\n"
                                   "o = b.get_object(sys.argv[2], sys.argv[3])\n"
                                   "o.%1, dbus_interface='org.freedesktop.DBus.Mock')\n")
                                   .arg(call);
        QProcess p;
        p.start(kPython, {QStringLiteral("-c"), script, address_, name_, path});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }
    bool ready() const { return ready_; }

    // Emits a signal from the mocked object, as the real service would.
    bool emitSignal(const QString& path, const QString& interface, const QString& member,
                    const QString& signature, const QString& pythonArgs) {
        const QString script = QStringLiteral(
                                   "import dbus, sys\n"
                                   "b = dbus.bus.BusConnection(sys.argv[1])\n"
                                   "o = b.get_object(sys.argv[2], sys.argv[3])\n"
                                   "o.EmitSignal(sys.argv[4], sys.argv[5], sys.argv[6], %1,\n"
                                   "             dbus_interface='org.freedesktop.DBus.Mock')\n")
                                   .arg(pythonArgs);
        QProcess p;
        p.start(kPython, {QStringLiteral("-c"), script, address_, name_, path, interface, member,
                          signature});
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }

    // The calls received so far, as the mock logs them.
    std::string log() const {
        QFile f(QString::fromStdString(log_.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    // The Notify calls received so far: summary and body of each.
    std::vector<std::pair<std::string, std::string>> notifies() const {
        std::vector<std::pair<std::string, std::string>> out;
        // 1797800545.425 Notify "app" 0 "icon" "summary" "body" [...] {...} -1, where the
        // body may hold line breaks.
        const QByteArray log = QByteArray::fromStdString(this->log());
        for (qsizetype at = log.indexOf(" Notify \""); at >= 0;
             at = log.indexOf(" Notify \"", at + 1)) {
            const QList<QByteArray> quoted = log.mid(at).split('"');
            if (quoted.size() < 9) continue;
            out.emplace_back(quoted[5].toStdString(), quoted[7].toStdString());
        }
        return out;
    }

  private:
    bool waitForName() {
        for (int i = 0; i < 100; ++i) {
            QProcess p;
            p.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--bus=") + address_, QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                     QStringLiteral("string:") + name_});
            if (p.waitForFinished(5000) && p.readAllStandardOutput().contains("true")) return true;
            QThread::msleep(100);
        }
        return false;
    }

    QString address_;
    QString name_;
    fs::path log_;
    QProcess process_;
    bool ready_ = false;
};

// Xvfb with no window manager: the test presses the window's close box itself by sending
// the window manager's close request (WM_DELETE_WINDOW).
class Screen {
  public:
    Screen() {
        if (!xvfb_.name().isEmpty())
            display_ = XOpenDisplay(xvfb_.name().toLocal8Bit().constData());
    }
    ~Screen() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }
    const QString& name() const { return xvfb_.name(); }

    // The program's shown top-level window, or 0.
    Window shownWindow() {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XClassHint hint{};
            if (!XGetClassHint(display_, children[i], &hint)) continue;
            const bool ours = hint.res_name && std::string(hint.res_name) == "rukanote";
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes a{};
            if (ours && XGetWindowAttributes(display_, children[i], &a) &&
                a.map_state == IsViewable) {
                found = children[i];
            }
        }
        if (children) XFree(children);
        return found;
    }

    // The class of a window's WM_CLASS, which a desktop entry's StartupWMClass matches.
    std::string windowClass(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(display_, w, &hint)) return {};
        std::string c = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
        return c;
    }

    // The viewable top-level window of the process `pid` whose title (_NET_WM_NAME) is
    // `title`, waited for up to `ms` milliseconds; 0 when none came.
    Window waitForTitle(const std::string& title, qint64 pid, int ms = 20000) {
        const Atom name = XInternAtom(display_, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
            unsigned int count = 0;
            Window found = 0;
            if (XQueryTree(display_, root, &root, &parent, &children, &count)) {
                for (unsigned int i = 0; i < count && !found; ++i) {
                    XWindowAttributes a{};
                    if (XGetWindowAttributes(display_, children[i], &a) &&
                        a.map_state == IsViewable && property(children[i], name, utf8) == title &&
                        property(children[i], pidAtom, XA_CARDINAL) == std::to_string(pid))
                        found = children[i];
                }
                if (children) XFree(children);
            }
            if (found) return found;
            QThread::msleep(100);
        }
        return 0;
    }

    bool waitShown(bool shown, int ms = 15000) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if ((shownWindow() != 0) == shown) return true;
            QThread::msleep(100);
        }
        return false;
    }

    void pressCloseBox(Window w) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &e);
        XFlush(display_);
    }

  private:
    // A window's property as text: UTF-8 as it is, a CARDINAL as its decimal number.
    std::string property(Window w, Atom name, Atom type) {
        Atom actual = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, w, name, 0, 1024, False, type, &actual, &format, &items,
                               &after, &data) != Success ||
            data == nullptr)
            return {};
        std::string text;
        if (type == XA_CARDINAL && format == 32 && items == 1) {
            text = std::to_string(*reinterpret_cast<unsigned long*>(data));
        } else if (format == 8) {
            text.assign(reinterpret_cast<const char*>(data), items);
        }
        XFree(data);
        return text;
    }

    VirtualScreen xvfb_;
    Display* display_ = nullptr;
};

void addEntry(const fs::path& home, int h1, int m1, int h2, int m2, const std::string& text) {
    storage::makeWeekFolders(home, kMonday);
    storage::ScheduleRecord r;
    r.x = static_cast<std::int16_t>(week::columnX(1));
    r.y1 = static_cast<std::int16_t>(week::yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(week::yOfTime(h2, m2));
    r.text = text;
    r.date = toOleDate(kMonday);
    storage::appendWeekRecord(storage::weekFilePath(home, kMonday), r);
}

// Buses, server, screen and a diary whose reminders come 1 minute ahead.
class RemindersOnTheBus : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(kFakeTime) ||
            QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
            !fs::exists(kPython.toStdString())) {
            GTEST_SKIP() << "dbus-daemon, python3-dbusmock, libfaketime or Xvfb is not installed";
        }
        session_ = std::make_unique<PrivateBus>();
        system_ = std::make_unique<PrivateBus>();
        screen_ = std::make_unique<Screen>();
        if (session_->address().isEmpty() || system_->address().isEmpty() || !screen_->ready()) {
            GTEST_SKIP() << "no private bus or screen could be started";
        }
        notifications_ = std::make_unique<Mock>(
            session_->address(), QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("notification_daemon"), false, temp_.path() / "notify.log");
        logind_ =
            std::make_unique<Mock>(system_->address(), QStringLiteral("org.freedesktop.login1"),
                                   QStringLiteral("logind"), true, temp_.path() / "logind.log");
        if (!notifications_->ready() || !logind_->ready()) {
            GTEST_SKIP() << "python3-dbusmock's templates did not start";
        }
        fs::create_directories(home());
        fs::create_directories(temp_.path() / "config" / "rukanote");
        writeFileBytes(temp_.path() / "config" / "rukanote" / "rukanote.conf",
                       "[reminders]\nleadMinutes=1\n");
    }
    void TearDown() override {
        for (auto& p : programs_) stopProcess(*p);
    }

    fs::path home() const { return temp_.path() / "home"; }

    // The program's clock: starts at `moment` ("2026-12-21 13:58:50") and runs on; a later
    // call moves it there.
    void setClock(const char* moment) {
        writeFileBytes(temp_.path() / "faketime", std::string("@") + moment + "\n");
    }

    // With `home` false the diary is kept where the program keeps it by default, in the
    // data folder under XDG_DATA_HOME (temp_/data).
    QProcess& start(QStringList extra = {}, bool home = true) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session_->address());
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system_->address());
        env.insert(QStringLiteral("DISPLAY"), screen_->name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                   QString::fromStdString((temp_.path() / "config").string()));
        env.insert(QStringLiteral("LD_PRELOAD"), QString::fromLatin1(kFakeTime));
        env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"),
                   QString::fromStdString((temp_.path() / "faketime").string()));
        env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("Asia/Tokyo"));
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   QString::fromStdString((temp_.path() / "data").string()));
        programs_.push_back(std::make_unique<QProcess>());
        QProcess& p = *programs_.back();
        p.setProcessEnvironment(env);
        const QStringList where{QStringLiteral("--home"),
                                QString::fromStdString(this->home().string())};
        p.start(QStringLiteral(RUKANOTE_EXE), (home ? where : QStringList()) + extra);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }

    // Waits until the server has had `count` Notify calls.
    bool waitForNotifies(std::size_t count, int ms) {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (notifications_->notifies().size() >= count) return true;
            QThread::msleep(50);
        }
        return false;
    }

    // The user's press of an action ("open", "quit") on the notice `id`.
    bool pressAction(unsigned id, const char* action) {
        return notifications_->emitSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"),
            QStringLiteral("us"),
            QStringLiteral("[dbus.UInt32(%1), '%2']").arg(id).arg(QLatin1String(action)));
    }

    TempHome temp_;
    std::unique_ptr<PrivateBus> session_, system_;
    std::unique_ptr<Screen> screen_;
    std::unique_ptr<Mock> notifications_, logind_;
    std::vector<std::unique_ptr<QProcess>> programs_;
};

using Notifies = std::vector<std::pair<std::string, std::string>>;

TEST_F(RemindersOnTheBus, AnEntryAboutSeventySecondsAheadIsNotifiedOnceAtItsMinute) {
    addEntry(home(), 14, 0, 15, 30, "歯医者");
    setClock("2026-12-21 13:58:50");  // the reminder is due at 13:59:00, 10 s after the start
    QElapsedTimer since;
    since.start();
    start();
    ASSERT_TRUE(waitForNotifies(1, 25000)) << "no Notify call";
    const double at = static_cast<double>(since.elapsed()) / 1000.0;
    EXPECT_GE(at, 10 - 5);
    EXPECT_LE(at, 10 + 5);
    QThread::msleep(2500);
    EXPECT_EQ(notifications_->notifies(), (Notifies{{"予定の 1 分前", "14:00～15:30 歯医者"}}));
}

TEST_F(RemindersOnTheBus, AResumePastSeveralRemindersGivesOneSummary) {
    addEntry(home(), 13, 10, 14, 0, "終わった予定");
    addEntry(home(), 14, 0, 15, 30, "歯医者");
    addEntry(home(), 14, 30, 16, 0, "会議");
    addEntry(home(), 15, 0, 16, 0, "電話");
    setClock("2026-12-21 13:00:00");
    start();
    ASSERT_TRUE(screen_->waitShown(true));
    QThread::msleep(1500);  // the first plan, after the first frame
    ASSERT_TRUE(logind_->emitSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QStringLiteral("[True]")));
    setClock("2026-12-21 15:20:00");  // slept through three reminders
    ASSERT_TRUE(logind_->emitSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), QStringLiteral("b"), QStringLiteral("[False]")));
    // The wake-up re-plans at once: the minute's timer alone would come far later.
    ASSERT_TRUE(waitForNotifies(1, 5000)) << "no Notify after the resume";
    QThread::msleep(1500);
    EXPECT_EQ(notifications_->notifies(),
              (Notifies{{"通知できなかった予定が 3 件あります",
                         "14:00～15:30 歯医者\n14:30～16:00 会議\n15:00～16:00 電話"}}));
}

TEST_F(RemindersOnTheBus, WithTheWindowClosedItStillNotifiesAndComesBackWhenAsked) {
    addEntry(home(), 14, 0, 15, 30, "歯医者");
    setClock("2026-12-21 13:58:52");
    QProcess& program = start();
    ASSERT_TRUE(screen_->waitShown(true));
    screen_->pressCloseBox(screen_->shownWindow());
    ASSERT_TRUE(screen_->waitShown(false)) << "the close box did not close the window";
    // With no tray on this desktop, the first notice says that the program goes on.
    ASSERT_TRUE(waitForNotifies(2, 20000)) << "no Notify with the window closed";
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(notifications_->notifies()[0].first, "ルカノートは通知のために動いています");
    EXPECT_EQ(notifications_->notifies()[1].first, "予定の 1 分前");

    // 「開く」 brings the window back.
    ASSERT_TRUE(pressAction(2, "open"));
    EXPECT_TRUE(screen_->waitShown(true, 5000)) << "開く did not show the window";

    // Closed again: a second start ends at once and the running one shows its window.
    screen_->pressCloseBox(screen_->shownWindow());
    ASSERT_TRUE(screen_->waitShown(false));
    QProcess& second = start();
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(screen_->waitShown(true, 5000)) << "the second start did not bring it back";
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(notifications_->notifies().size(), 2u) << "it says once that it goes on";

    // A termination signal still ends it the orderly way.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

// On a desktop with a tray (a StatusNotifierWatcher with a host), the window closed puts
// the program in the tray under its own name, while the names made from the program's
// Latin name stay: the data folder and the window class that the desktop entry matches.
TEST_F(RemindersOnTheBus, TheTrayItemIsTitledByTheProgramsNameAndTheDataFolderStays) {
    const QString watcherName = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    Mock watcher(session_->address(), watcherName, watcherPath, watcherName,
                 temp_.path() / "watcher.log");
    ASSERT_TRUE(watcher.ready());
    ASSERT_TRUE(watcher.add(watcherPath, QStringLiteral("AddMethod('%1', "
                                                        "'RegisterStatusNotifierItem', 's', '', ''")
                                             .arg(watcherName)));
    for (const char* property :
         {"'IsStatusNotifierHostRegistered', True", "'ProtocolVersion', dbus.Int32(0)",
          "'RegisteredStatusNotifierItems', dbus.Array([], signature='s')"}) {
        ASSERT_TRUE(watcher.add(
            watcherPath,
            QStringLiteral("AddProperty('%1', %2").arg(watcherName, QLatin1String(property))));
    }

    QProcess& program = start({}, false);
    ASSERT_TRUE(screen_->waitShown(true));
    EXPECT_EQ(screen_->windowClass(screen_->shownWindow()), "rukanote");
    const fs::path data = temp_.path() / "data";
    EXPECT_TRUE(fs::exists(data / "rukanote" / "RukaNote.ini")) << "the diary moved";
    EXPECT_FALSE(fs::exists(data / "ルカノート"));

    screen_->pressCloseBox(screen_->shownWindow());
    ASSERT_TRUE(screen_->waitShown(false));
    // The item registers itself with the watcher by its bus name.
    std::string item;
    const QDeadlineTimer deadline(10000);
    while (item.empty() && !deadline.hasExpired()) {
        const std::string log = watcher.log();
        const std::size_t at = log.find("RegisterStatusNotifierItem \"");
        if (at != std::string::npos) {
            const std::size_t begin = at + std::string("RegisterStatusNotifierItem \"").size();
            item = log.substr(begin, log.find('"', begin) - begin);
        } else {
            QThread::msleep(100);
        }
    }
    ASSERT_FALSE(item.empty()) << "no tray item registered: " << watcher.log();
    QProcess get;
    get.start(
        QStringLiteral("dbus-send"),
        {QStringLiteral("--bus=") + session_->address(), QStringLiteral("--print-reply"),
         QStringLiteral("--dest=") + QString::fromStdString(item),
         QStringLiteral("/StatusNotifierItem"),
         QStringLiteral("org.freedesktop.DBus.Properties.Get"),
         QStringLiteral("string:org.kde.StatusNotifierItem"), QStringLiteral("string:Title")});
    ASSERT_TRUE(get.waitForFinished(10000));
    const QString reply = QString::fromUtf8(get.readAllStandardOutput());
    EXPECT_TRUE(reply.contains(QStringLiteral("\"ルカノート\""))) << reply.toStdString();
    EXPECT_EQ(notifications_->notifies().size(), 0u) << "with a tray it needs no word";

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
}

// `rukanote FILE.ics` while the program runs (an "Open with" of the file): the second start
// hands the file over the session bus and ends, and the running program opens its import
// of that file, whose OK writes the file's event into the diary.
using TheProgramOnTheBus = RemindersOnTheBus;
TEST_F(TheProgramOnTheBus, ASecondStartHandsItsCalendarFileToTheRunningProgramsImport) {
    setClock("2026-12-21 09:00:00");
    QProcess& program = start();
    ASSERT_TRUE(screen_->waitShown(true));
    const fs::path calendar = temp_.path() / "phone.ics";
    writeFileBytes(calendar,
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n"
                   "UID:phone-1@example.com\r\nDTSTART:20261222T010000Z\r\n"
                   "DTEND:20261222T020000Z\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    QProcess& second = start({QString::fromStdString(calendar.string())});
    ASSERT_TRUE(second.waitForFinished(15000)) << "the second start keeps running";
    EXPECT_EQ(second.exitCode(), 0);
    const Window import = screen_->waitForTitle("iCalendarを読み込む", program.processId());
    ASSERT_NE(import, 0u) << "the running program opened no import";
    // Its OK is the default button: the Return key confirms the import.
    QProcess key;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), screen_->name());
    key.setProcessEnvironment(env);
    key.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"),
                                          QString::number(import), QStringLiteral("Return")});
    ASSERT_TRUE(key.waitForFinished(10000));
    const fs::path week = storage::weekFilePath(home(), kMonday);
    const QDeadlineTimer deadline(15000);
    std::vector<storage::ScheduleRecord> records;
    while (records.empty() && !deadline.hasExpired()) {
        QThread::msleep(100);
        records = storage::readWeek(week, storage::IfMissing::ReadEmpty);
    }
    ASSERT_EQ(records.size(), 1u) << "the file's event did not reach the diary";
    EXPECT_EQ(records[0].text.substr(0, 7), "Dentist");
    EXPECT_EQ(fromOleDate(records[0].date), addDays(kMonday, 1));
    EXPECT_EQ(records[0].y1, week::yOfTime(10, 0));
    EXPECT_EQ(program.state(), QProcess::Running);
}

// 「終了」 on the notice that it goes on in the background ends the program the orderly way.
TEST_F(RemindersOnTheBus, ItsQuitOnTheNoticeOfRunningOnEndsTheProgram) {
    QProcess& program = start();
    ASSERT_TRUE(screen_->waitShown(true));
    screen_->pressCloseBox(screen_->shownWindow());
    ASSERT_TRUE(waitForNotifies(1, 20000)) << "no notice that it goes on";
    EXPECT_EQ(notifications_->notifies()[0],
              (std::pair<std::string, std::string>{
                  "ルカノートは通知のために動いています",
                  "ウィンドウを閉じても、予定の通知のために動き続けます。もう一度起動するとウィン"
                  "ドウが開きます。"}));
    EXPECT_NE(notifications_->log().find("[\"quit\", \"終了\"]"), std::string::npos)
        << notifications_->log();
    ASSERT_TRUE(pressAction(1, "quit"));
    ASSERT_TRUE(program.waitForFinished(10000)) << "終了 did not end it";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

#endif

}  // namespace
}  // namespace diary::testing
