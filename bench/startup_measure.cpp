// Start-up time and peak memory of build/rukanote against a bare Qt main window.
//
// Each program is started (fork + exec) on the X display of the environment, and two
// moments are taken from X events, the same way for both programs: the first top-level
// window mapped on the root window (MapNotify), and the first drawing into that window
// after it was mapped (DamageNotify, when the DAMAGE extension is there): the first frame
// the user sees. Then the program is ended by SIGTERM and its peak resident size is read
// from wait4(). The diary's home holds a full week of 100 entries for the current week and
// 50 holidays, as a long-used diary would. One start of each program is made and dropped
// first, so that every measured start finds the files in the cache.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/startup_bench [runs]
//   build/bench/startup_bench --fill-home DIR   (only writes such a home, for profiling)
#include <X11/Xlib.h>
#ifdef HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#endif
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

Run runOnce(Display* display, int damageBase, const std::vector<std::string>& argv) {
    // Every top-level window mapped on this display shows as a MapNotify on the root.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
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
            } else if (damageBase >= 0 && ev.type == damageBase + XDamageNotify) {
                const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(ev);
                if (shown && !painted && d.drawable == window) {
                    run.msToPainted = since();
                    painted = true;
                }
            }
#endif
            if (ev.type == MapNotify && !shown) {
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

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string(argv[1]) == "--fill-home") {
        fillHome(argv[2]);
        return 0;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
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

    const double dMs = median(diaryMs), bMs = median(bareMs);
    const double dKb = median(diaryKb), bKb = median(bareKb);
    std::printf("start-up, exec to window mapped (median of %d runs)\n", runs);
    std::printf("  rukanote (100 entries, 50 holidays): %8.1f ms\n", dMs);
    std::printf("  bare QMainWindow with one menu:      %8.1f ms\n", bMs);
    std::printf("  ratio:                               %8.2f  (goal <= 1.20)\n", dMs / bMs);
    if (damageBase >= 0) {
        const double dP = median(diaryPaint), bP = median(barePaint);
        std::printf("start-up, exec to first frame drawn in the window (median)\n");
        std::printf("  rukanote:                            %8.1f ms\n", dP);
        std::printf("  bare QMainWindow:                    %8.1f ms\n", bP);
        std::printf("  ratio:                               %8.2f  (goal <= 1.20)\n", dP / bP);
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
