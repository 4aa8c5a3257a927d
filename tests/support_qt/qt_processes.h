#pragma once

// Helper processes that a test starts for itself and ends with it: a D-Bus daemon of its
// own and a virtual X screen.

#include <QProcess>
#include <QString>

#ifdef __linux__
#include <sys/prctl.h>

#include <csignal>
#endif

namespace diary::testing {

// A helper process ends with the test program that started it, also when that program
// ends by a crash or a kill and runs no destructor: the kernel sends it SIGTERM then.
inline void endWithThisProgram(QProcess& p) {
#ifdef __linux__
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#else
    (void)p;
#endif
}

// Ends a process: terminate, then kill when it does not end within five seconds.
inline void stopProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) p.kill();
    p.waitForFinished(5000);
}

// Starts `program` and returns the first line it prints (an address, a display number),
// or an empty text when it does not start or print within ten seconds.
inline QString startAndReadLine(QProcess& p, const QString& program, const QStringList& args) {
    endWithThisProgram(p);
    p.start(program, args);
    if (!p.waitForStarted(5000)) return {};
    for (int i = 0; i < 200 && !p.canReadLine(); ++i) p.waitForReadyRead(50);
    return QString::fromUtf8(p.readLine()).trimmed();
}

// A dbus-daemon of the test's own, on an address it picks itself; empty when none started.
class PrivateBus {
  public:
    PrivateBus()
        : address_(startAndReadLine(daemon_, QStringLiteral("dbus-daemon"),
                                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                     QStringLiteral("--print-address=1")})) {}
    ~PrivateBus() { stopProcess(daemon_); }
    const QString& address() const { return address_; }

  private:
    QProcess daemon_;
    QString address_;
};

// An Xvfb screen of 1024 x 768 on a display number it picks itself; `name` is ":N", empty
// when none started.
class VirtualScreen {
  public:
    VirtualScreen() {
        const QString number = startAndReadLine(
            xvfb_, QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1024x768x24")});
        if (!number.isEmpty()) name_ = QStringLiteral(":") + number;
    }
    ~VirtualScreen() { stopProcess(xvfb_); }
    const QString& name() const { return name_; }

  private:
    QProcess xvfb_;
    QString name_;
};

}  // namespace diary::testing
