#pragma once

#include <string>
#include <string_view>

// The check that a date box (month, day, two-digit year) runs when it loses the focus.
namespace diary::holidays {

// One box's rule: the whole numbers it accepts, the values written with a leading zero
// ("5" -> "05") and those written plainly, and the second line of its message.
struct DateFieldRule {
    int acceptedLow;
    int acceptedHigh;
    int leadZeroLow;
    int leadZeroHigh;
    int plainLow;
    int plainHigh;
    const char* rangeText;
};

inline constexpr DateFieldRule kMonthRule{1, 12, 1, 9, 10, 12, "1から12の整数を入力して下さい。"};
inline constexpr DateFieldRule kDayRule{1, 31, 1, 9, 10, 31, "1から31の整数を入力して下さい。"};
inline constexpr DateFieldRule kTwoDigitYearRule{
    0, 99, 1, 9, 10, 99, "0から99の整数を入力して下さい。"};

struct DateFieldResult {
    // False: the box's text is refused; show refusalMessage() and give the box the focus.
    bool accepted = true;
    // The box's text after the check (as typed when refused or left alone).
    std::string text;
};

// An empty text is not checked. Otherwise the text must be a number (blanks around it
// allowed) whose nearest whole number, halves to even, lies in the accepted range; the text
// is then rewritten from the number it begins with: inside the lead-zero range "0" and the
// number, inside the plain range the number, else left as typed (a year of 0 stays "0").
DateFieldResult checkDateField(std::string_view text, const DateFieldRule& rule);

// The message of a refused box: its two lines are parted by a carriage return alone.
std::string refusalMessage(const DateFieldRule& rule);
inline constexpr const char* kRefusalTitle = "入力数字を確認して下さい。";

}  // namespace diary::holidays
