#pragma once

#include <cstdint>

#include "base/dates.h"

namespace diary {

// Local date and time of day.
struct LocalDateTime {
    Date date;
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

// The local date and time of a moment given in seconds since 1970-01-01 00:00 UTC, by
// the computer's time zone (its daylight-saving rules included).
LocalDateTime localDateTimeOf(std::int64_t unixSeconds);

// For many moments in a row (an import): the time zone settings are read once, by
// readLocalTimeZone(), and not again at each conversion (without TZ that looks at
// /etc/localtime every time).
void readLocalTimeZone();
LocalDateTime localDateTimeInReadZone(std::int64_t unixSeconds);

// Today and now. Production reads the local time (not UTC); tests pin it.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual LocalDateTime now() const = 0;
    Date today() const { return now().date; }
};

class SystemClock final : public Clock {
  public:
    LocalDateTime now() const override;
};

}  // namespace diary
