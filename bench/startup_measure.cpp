// Start-up time and peak memory of build/rukanote against a bare Qt main window.
//
// Each program is started (fork + exec) on the X display of the environment, and two
// moments are taken from X events, the same way for both programs: the program's own
// top-level window mapped (MapNotify; the window whose _NET_WM_PID is the program's, so
// that under a window manager its frame, mapped first, does not count), and the first
// drawing into that window after it was mapped (DamageNotify, when the DAMAGE extension
// is there): the first frame the user sees. Then the program is ended by SIGTERM and its peak
// resident size is read from wait4(). The diary's home holds a full week of 100 entries for the
// current week and 50 holidays, as a long-used diary would. One start of each program is made and
// dropped first, so that every measured start finds the files in the cache.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_bench [runs]
//   ... startup_bench --openbox [runs]     (the same under openbox, started on the display)
//   ... startup_bench --idle [seconds]     (wakeups of a program left in the background)
//   build/bench/startup_bench --fill-home DIR   (only writes such a home, for profiling)
//
// --idle starts `rukanote --background` (window never shown, reminders planned) and the
// bare window with --hidden, lets both settle, then counts over the given seconds (60 by
// default) the context switches of all their threads (/proc/PID/task/*/status) and their
// processor time (/proc/PID/stat): how often an idle program wakes, per minute.
#include <X11/Xlib.h>
#ifdef HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif
#include <X11/Xatom.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/dates.h"
#include "storage/holiday_file.h"
#include "storage/settings_file.h"
#include "storage/week_file.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    double msToShown = 0;     // to the window's MapNotify
    double msToPainted = -1;  // to its first drawing, -1 without the DAMAGE extension
    long peakKb = 0;
    double cpuMs = 0;  // user + system time of the whole run, shutdown included
};

#ifdef HAVE_XDAMAGE
// The DAMAGE extension's major opcode, once it is known.
int damageOpcode = -1;

// Damage is asked for every window the moment it is created, and some of them cannot
// have it: an input-only window gives BadMatch, one destroyed at once BadWindow. Those
// refusals are expected and ignored; any other X error still ends the measurement.
int ignoreRefusedDamage(Display* display, XErrorEvent* error) {
    if (damageOpcode >= 0 && error->request_code == damageOpcode) return 0;
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
    std::exit(1);
}
#endif

// The DAMAGE extension's first event number, or -1 when the server has none.
int damageEventBase(Display* display) {
#ifdef HAVE_XDAMAGE
    int event = 0, error = 0;
    if (XDamageQueryExtension(display, &event, &error)) {
        int firstEvent = 0, firstError = 0;
        if (XQueryExtension(display, "DAMAGE", &damageOpcode, &firstEvent, &firstError))
            XSetErrorHandler(ignoreRefusedDamage);
        return event;
    }
#else
    (void)display;
#endif
    return -1;
}

diary::Date today() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    using namespace std::chrono;
    return diary::Date{year{local.tm_year + 1900}, month{unsigned(local.tm_mon + 1)},
                       day{unsigned(local.tm_mday)}};
}

void fillHome(const fs::path& home) {
    fs::create_directories(home);
    diary::storage::writeDefaultSettings(home);
    for (int i = 0; i < 50; ++i) {
        diary::storage::appendHoliday(
            home, {diary::toOleDate(diary::makeDate(2000, 1 + i % 12, 1 + (i * 7) % 28)),
                   "祝日" + std::to_string(i)});
    }
    const diary::Date monday = diary::mondayOf(today());
    diary::storage::makeWeekFolders(home, monday);
    const fs::path week = diary::storage::weekFilePath(home, monday);
    const float colors[] = {0, 4, 1};
    for (int i = 0; i < 100; ++i) {
        diary::storage::ScheduleRecord r;
        const int d = 1 + i % 7;
        r.x = static_cast<std::int16_t>(330 + 1000 * (d - 1));
        r.y1 = static_cast<std::int16_t>(1350 + 50 * (i / 7 % 13) * 6);
        r.y2 = static_cast<std::int16_t>(r.y1 + 150);
        r.color = colors[i % 3];
        r.text = "予定" + std::to_string(i);
        r.date = diary::toOleDate(diary::addDays(monday, d - 1));
        diary::storage::appendWeekRecord(week, r);
    }
}

// The process that made `window` as it says itself (_NET_WM_PID), 0 when it does not.
pid_t windowPid(Display* display, Window window) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

pid_t startProgram(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

Run runOnce(Display* display, int damageBase, const std::vector<std::string>& argv) {
    // Every top-level window mapped on this display shows as a MapNotify on the root.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const auto started = Clock::now();
    const pid_t pid = startProgram(argv);
    Run run;
    const auto deadline = started + std::chrono::seconds(30);
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    };
    bool shown = false, painted = damageBase < 0;
    Window window = 0;
    while (!(shown && painted) && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent ev;
            XNextEvent(display, &ev);
#ifdef HAVE_XDAMAGE
            // Drawing into a window is watched from its creation: it cannot be drawn into
            // before it is mapped, so its first damage after the map is the first frame.
            if (ev.type == CreateNotify && damageBase >= 0) {
                XDamageCreate(display, ev.xcreatewindow.window, XDamageReportNonEmpty);
            }
            if (ev.type == CreateNotify) {
                // Its own map is seen even after a window manager took it into a frame.
                XSelectInput(display, ev.xcreatewindow.window, StructureNotifyMask);
            } else if (damageBase >= 0 && ev.type == damageBase + XDamageNotify) {
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
                if (shown && !painted && d.drawable == window) {
                    run.msToPainted = since();
                    painted = true;
                }
            }
#endif
            if (ev.type == MapNotify && !shown && windowPid(display, ev.xmap.window) == pid) {
                run.msToShown = since();
                window = ev.xmap.window;
                shown = true;
            }
        }
        if (!(shown && painted)) usleep(200);
    }
    if (!shown) run.msToShown = -1;
    if (!painted) run.msToShown = -1;
    // Let the first paint and the first timer tick happen before the end.
    usleep(1200 * 1000);
    kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.peakKb = usage.ru_maxrss;
    const auto ms = [](timeval t) {
        return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0;
    };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    return run;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Activity {
    long switches = 0;  // voluntary and involuntary context switches of every thread
    double cpuMs = 0;   // user and system time of the process
};

Activity activityOf(pid_t pid) {
    Activity a;
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(proc / "task", ec)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                a.switches += std::stol(line.substr(line.find(':') + 1));
        }
    }
    std::ifstream stat(proc / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i) {
        if (i == 12) utime = std::stol(field);
        if (i == 13) stime = std::stol(field);
    }
    a.cpuMs = double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    return a;
}

int idle(const std::vector<std::string>& diaryArgs, const std::string& bare, int seconds) {
    const pid_t d = startProgram(diaryArgs);
    const pid_t b = startProgram({bare, "--hidden"});
    // Start-up work, the first sync and the reminders' first plan are over by then.
    sleep(8);
    const Activity d0 = activityOf(d), b0 = activityOf(b);
    sleep(static_cast<unsigned>(seconds));
    const Activity d1 = activityOf(d), b1 = activityOf(b);
    for (pid_t p : {d, b}) {
        kill(p, SIGTERM);
        waitpid(p, nullptr, 0);
    }
    const double perMinute = 60.0 / seconds;
    std::printf("idle in the background over %d s, per minute\n", seconds);
    std::printf("  rukanote --background:  %6.1f context switches  %6.2f ms processor\n",
                double(d1.switches - d0.switches) * perMinute, (d1.cpuMs - d0.cpuMs) * perMinute);
    std::printf("  hidden bare QMainWindow: %5.1f context switches  %6.2f ms processor\n",
                double(b1.switches - b0.switches) * perMinute, (b1.cpuMs - b0.cpuMs) * perMinute);
    std::printf("  (goal: no more than one wakeup a minute beyond the floor)\n");
    return 0;
}

// Starts openbox on the display and waits until it manages the screen.
pid_t startWindowManager(Display* display) {
    const pid_t pid = startProgram({"/usr/bin/openbox"});
    const Atom wm = XInternAtom(display, "WM_S0", False);
    for (int i = 0; i < 200 && XGetSelectionOwner(display, wm) == None; ++i) usleep(20 * 1000);
    if (XGetSelectionOwner(display, wm) == None) {
        std::fprintf(stderr, "openbox did not take the screen\n");
        std::exit(1);
    }
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--fill-home") {
        fillHome(argv[2]);
        return 0;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool idleMode = !args.empty() && args[0] == "--idle";
    const bool openbox = !args.empty() && args[0] == "--openbox";
    if (idleMode || openbox) args.erase(args.begin());
    const int runs = !args.empty() ? std::max(1, std::atoi(args[0].c_str())) : 21;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr,
                     "no X display; run under Xvfb:\n"
                     "  xvfb-run -a -s \"-screen 0 1280x1024x24\" %s\n",
                     argv[0]);
        return 2;
    }
    const int damageBase = damageEventBase(display);
    const fs::path self = fs::canonical("/proc/self/exe").parent_path();
    const std::string diary = (self.parent_path() / "rukanote").string();
    const std::string bare = (self / "startup_bare_window").string();
    const fs::path home =
        fs::temp_directory_path() / ("rukanote-bench-" + std::to_string(getpid()));
    fillHome(home);
    const std::vector<std::string> bareArgs{bare};
    const std::vector<std::string> diaryArgs{diary, "--home", home.string()};
    if (idleMode) {
        const int seconds = args.empty() ? 60 : runs;
        const int status = idle({diary, "--home", home.string(), "--background"}, bare, seconds);
        fs::remove_all(home);
        return status;
    }
    const pid_t windowManager = openbox ? startWindowManager(display) : 0;

    std::vector<double> diaryMs, bareMs, diaryPaint, barePaint, diaryKb, bareKb, diaryCpu, bareCpu;
    for (int i = -1; i < runs; ++i) {
        // Bare and diary starts alternate, so that a slower spell of the machine hits both.
        const Run b = runOnce(display, damageBase, bareArgs);
        const Run d = runOnce(display, damageBase, diaryArgs);
        if (b.msToShown < 0 || d.msToShown < 0) {
            std::fprintf(stderr, "a window was never shown\n");
            return 1;
        }
        if (i < 0) continue;  // the warm-up start
        bareMs.push_back(b.msToShown);
        diaryMs.push_back(d.msToShown);
        barePaint.push_back(b.msToPainted);
        diaryPaint.push_back(d.msToPainted);
        bareKb.push_back(double(b.peakKb));
        diaryKb.push_back(double(d.peakKb));
        bareCpu.push_back(b.cpuMs);
        diaryCpu.push_back(d.cpuMs);
    }
    fs::remove_all(home);
    if (windowManager) {
        kill(windowManager, SIGTERM);
        waitpid(windowManager, nullptr, 0);
    }

    const double dMs = median(diaryMs), bMs = median(bareMs);
    const double dKb = median(diaryKb), bKb = median(bareKb);
    std::printf("start-up, exec to the program's window mapped (median of %d runs, %s)\n", runs,
                openbox ? "under openbox" : "no window manager");
    std::printf("  rukanote (100 entries, 50 holidays): %8.1f ms\n", dMs);
    std::printf("  bare QMainWindow with one menu:      %8.1f ms\n", bMs);
    std::printf("  ratio:                               %8.2f  (goal <= 1.15)\n", dMs / bMs);
    if (damageBase >= 0) {
        const double dP = median(diaryPaint), bP = median(barePaint);
        std::printf("start-up, exec to first frame drawn in the window (median)\n");
        std::printf("  rukanote:                            %8.1f ms\n", dP);
        std::printf("  bare QMainWindow:                    %8.1f ms\n", bP);
        std::printf("  ratio:                               %8.2f  (goal <= 1.15)\n", dP / bP);
    } else {
        std::printf("(no DAMAGE extension: the first frame is not measured)\n");
    }
    // Less moved by other load on the machine than the times above.
    const double dC = median(diaryCpu), bC = median(bareCpu);
    std::printf("processor time of the whole run, start to SIGTERM (median)\n");
    std::printf("  rukanote:                            %8.1f ms\n", dC);
    std::printf("  bare QMainWindow:                    %8.1f ms\n", bC);
    std::printf("  ratio:                               %8.2f\n", dC / bC);
    std::printf("peak resident memory (median)\n");
    std::printf("  rukanote:                            %8.0f KiB\n", dKb);
    std::printf("  bare QMainWindow:                    %8.0f KiB\n", bKb);
    std::printf("  ratio:                               %8.2f  (goal <= 1.20)\n", dKb / bKb);
    XCloseDisplay(display);
    return 0;
}
