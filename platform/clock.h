#pragma once

#include "base/dates.h"

namespace diary {

// Local date and time of day.
struct LocalDateTime {
    Date date;
    int hour = 0;    // 0..23
    int minute = 0;  // 0..59
    int second = 0;  // 0..59
};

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
