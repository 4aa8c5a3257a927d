#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"

// The rules of the month window's day rows: which days a month has, the date each row
// carries in its tag, which day numbers are red and which memo text each row shows.
// Days are numbered 1..31 as the rows are.
namespace diary::memo {

inline constexpr int kDayRows = 31;

// True when day `day` (1..31) exists in the month: the 1st plus (day - 1) days still lies
// in the month. Only 29, 30 and 31 can be missing.
bool dayExists(int year, int month, int day);

// The tag of a day row: year, month and day as plain numbers, "2000/2/5".
std::string dayTag(int year, int month, int day);
// The date in a tag; nullopt for the empty tag of a missing day (or a damaged tag).
std::optional<Date> tagDate(std::string_view tag);

// The Sundays of a month, ascending: the first is day 1 when the 1st is a Sunday and
// day 9 - w otherwise (w = weekday of the 1st, Sunday = 1), then every seventh day.
std::vector<int> sundaysOf(int year, int month);

// The days of `month` that holidays mark, in file order: a holiday belongs to the month
// of its date whatever its year. Days the month does not have in `year` (29 February of
// a common year) and damaged dates that are no day mark nothing. Any number of holidays.
std::vector<int> holidayDaysOf(const std::vector<storage::HolidayRecord>& holidays, int year,
                               int month);

// The memo line of each day from the records of a month's memo file, in file order, so
// the later of two records of a day wins. A record whose day is not 1..31 (a damaged
// file) is skipped. Index 0 is unused; a day without a record has no line.
using MemoLines = std::array<std::optional<std::string>, kDayRows + 1>;
MemoLines memoLines(const std::vector<storage::MemoRecord>& records);
// The same when some records are yearly memos (`yearly`, by file order, set for each): a
// day shows its own memo (its last other record), then each yearly memo of the day, one
// line after the other; a yearly memo never hides the day's own.
MemoLines memoLines(const std::vector<storage::MemoRecord>& records,
                    const std::vector<bool>& yearly);

}  // namespace diary::memo
