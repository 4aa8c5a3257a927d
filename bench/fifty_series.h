#pragma once

#include <string>

#include "series/repeat_rule.h"
#include "series/series.h"

// The 50 series of a busy diary: 10 daily, 10 on weekdays, 20 weekly, 5 monthly and
// 5 yearly, started on the 5th to the 11th of January 2026, each at a time of its own.
namespace diary::bench {

struct OneOfFifty {
    series::Repeat repeat;
    Date start;
    series::EntryValues entry;
};

// Series i, from 0 to 49.
inline OneOfFifty oneOfFifty(int i) {
    using series::Repeat;
    Repeat repeat = Repeat::Weekly;
    if (i < 10)
        repeat = Repeat::Daily;
    else if (i < 20)
        repeat = Repeat::Weekdays;
    else if (i >= 40 && i < 45)
        repeat = Repeat::MonthlyDay;
    else if (i >= 45)
        repeat = Repeat::Yearly;
    return {repeat,
            addDays(makeDate(2026, 1, 5), i % 7),
            {static_cast<std::int16_t>(1350 + 60 * (i % 60)),
             static_cast<std::int16_t>(1500 + 60 * (i % 60)), 0, "繰り返し" + std::to_string(i)}};
}

}  // namespace diary::bench
