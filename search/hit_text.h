#pragma once

#include <string>

#include "search/diary_search.h"

// How the search dialog writes a hit in its list (UTF-8).
namespace diary::search {

// The day with its weekday: "2004/01/01(木)".
std::string hitDateText(const Hit& hit);
// An entry's span "9:00～10:30" (minutes in two digits); "メモ" for a memo.
std::string hitTimeText(const Hit& hit);
// The text on one line: each line break (CR LF, CR or LF) becomes one blank.
std::string hitLineText(const Hit& hit);

}  // namespace diary::search
