#include "platform/qt_clock_change.h"

#include <QSocketNotifier>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#endif

namespace diary {

ClockChangeWatch::ClockChangeWatch(QObject* parent) : QObject(parent) {
#ifdef __linux__
    // A timer on the wall clock far in the future that the kernel cancels when the clock
    // is set: its descriptor then becomes readable.
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = new QSocketNotifier(static_cast<qintptr>(fd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        std::uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
        arm();
        emit clockChanged();
    });
    arm();
#endif
}

ClockChangeWatch::~ClockChangeWatch() {
#ifdef __linux__
    if (fd_ >= 0) ::close(fd_);
#endif
}

void ClockChangeWatch::arm() {
#ifdef __linux__
    itimerspec far{};
    far.it_value.tv_sec = std::time(nullptr) + 10L * 365 * 86400;
    ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
#endif
}

}  // namespace diary

#include "moc_qt_clock_change.cpp"
