#include "platform/clock.h"

#include <ctime>

namespace diary {

void readLocalTimeZone() {
#ifndef _WIN32
    tzset();  // localtime_r, unlike localtime, need not read the time zone settings first
#endif
}

LocalDateTime localDateTimeInReadZone(std::int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    using namespace std::chrono;
    return LocalDateTime{
        Date{year{local.tm_year + 1900}, month{static_cast<unsigned>(local.tm_mon + 1)},
             day{static_cast<unsigned>(local.tm_mday)}},
        local.tm_hour, local.tm_min, local.tm_sec};
}

LocalDateTime localDateTimeOf(std::int64_t unixSeconds) {
    readLocalTimeZone();
    return localDateTimeInReadZone(unixSeconds);
}

LocalDateTime SystemClock::now() const {
    return localDateTimeOf(std::time(nullptr));
}

}  // namespace diary
