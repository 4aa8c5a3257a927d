#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/dates.h"

// The Japanese era year (和暦) of a day, from ICU's Japanese calendar, which knows the eras
// and the days they began on.
namespace diary::koyomi {

// 「令和8年」, 「令和元年」 for an era's first year, 「平成31年」 on 2019-04-30, 「昭和64年」 on
// 1989-01-07 (UTF-8). Empty before 1873, when the Gregorian calendar came into use and
// era years began to run with its days, and where ICU gives no answer.
std::string eraYearText(Date day);

// The Gregorian year that an era year names, from 「R8」, 「r8」, 「令和8」, 「令和8年」,
// 「令和元」 or 「H31」: the era by its initial (M, T, S, H, R) or its name, then the year
// (or 元). nullopt for a text of another form, an unknown era, or a year that the era
// never reached (「H32」: 平成 ended in 2019).
std::optional<int> gregorianYearOfEra(std::string_view text);

// A file that keeps the eras ICU knows (their first days and names), written the first
// time they are taken from ICU and read at later starts instead of asking ICU's calendar
// again, which costs the program megabytes of ICU's code and data. The file names ICU's
// data: the library that holds the system ICU's data by its file (name, size, time), found
// without asking ICU, else ICU's data version. An ICU with other data (a new era) is
// asked afresh. Without a file, or
// with one that cannot be read, ICU answers; setting a file reads it at the next question.
void setEraCacheFile(std::filesystem::path file);

}  // namespace diary::koyomi
