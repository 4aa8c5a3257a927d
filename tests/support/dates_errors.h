#pragma once

// Small helpers for tables of cases: a date from its numbers, and the error number a call
// throws.

#include <chrono>

#include "base/dates.h"
#include "base/diary_error.h"

namespace diary::testing {

// The date y/m/d; m and d are 1-based.
inline Date ymd(int y, int m, int d) {
    return Date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                std::chrono::day{static_cast<unsigned>(d)}};
}

// The number of the DiaryError that fn throws; 0 when it throws none.
template <class Fn>
int errorNumberOf(Fn&& fn) {
    try {
        fn();
    } catch (const DiaryError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace diary::testing
