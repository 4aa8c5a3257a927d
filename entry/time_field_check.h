#pragma once

#include <string>
#include <string_view>

// The check that an entry dialog's hour or minute field gets when it loses the focus.
namespace diary::entry {

enum class TimeKind { Hour, Minute };

struct TimeFieldResult {
    enum class Outcome {
        Accepted,    // `text` is the field's new text
        OutOfRange,  // a whole number outside the kind's range; `message` is the box text
        NotANumber,  // no number (or beyond 16 bits); `message` is the box text
    };
    Outcome outcome = Outcome::Accepted;
    std::string text;
    std::string message;

    bool accepted() const { return outcome == Outcome::Accepted; }
};

// The title of every refusal box of the check.
inline constexpr const char* kTimeFieldTitle = "入力数字を確認して下さい。";

// "8から21の整数を入力して下さい。" for hours, "0から59の整数を入力して下さい。" for minutes.
std::string timeRangeText(TimeKind kind);

// Hours are accepted from 8 to 21 and minutes from 0 to 59, after rounding the text to a
// whole number (halves to even). An accepted field is rewritten from the number its text
// begins with: below 10 with a "0" in front ("8" -> "08", "7.5" -> "07.5"), from 10 on as
// the plain number (" 12" -> "12"); a value between the two ranges ("9.5") stays as typed.
// A refusal leaves the text to the caller, unchanged.
TimeFieldResult checkTimeField(std::string_view text, TimeKind kind);

}  // namespace diary::entry
