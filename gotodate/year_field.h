#pragma once

#include <string_view>

#include "holidays/date_field_check.h"

// The year box of the go-to-date dialog: a two-digit year as the date boxes take it, a
// four-digit year, or an era year (「R8」, 「令和8」, 「H31」).
namespace diary::gotodate {

// The check the year box runs when it loses the focus. An empty text is not checked. A
// number from 0 to 99 is taken and rewritten as the two-digit year rule does ("5" ->
// "05"); a four-digit year from 1000 to 9999 and an era year that the era reached are taken
// as typed; anything else is refused.
holidays::DateFieldResult checkYearField(std::string_view text);

// The refusal's two lines, parted by a carriage return as the date boxes' are.
inline constexpr const char* kYearRefusal =
    "年が範囲外です。\r0から99の整数か4桁の西暦、またはR8・令和8・H31のような和暦を入力して下さい"
    "。";

}  // namespace diary::gotodate
