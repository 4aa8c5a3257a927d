#include "platform/clock.h"

#include <ctime>

namespace diary {

LocalDateTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    using namespace std::chrono;
    return LocalDateTime{Date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
                              day{static_cast<unsigned>(local.tm_mday)}},
                         local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace diary
