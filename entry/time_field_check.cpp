#include "entry/time_field_check.h"

#include "base/diary_error.h"
#include "base/numbers.h"

namespace diary::entry {
namespace {

struct KindRules {
    int acceptedLow, acceptedHigh;     // of the rounded whole number
    double leadZeroLow, leadZeroHigh;  // of the leading number: written as "0" + value
    double plainLow, plainHigh;        // of the leading number: written as the value
};

constexpr KindRules kHour{8, 21, 1, 9, 10, 24};
constexpr KindRules kMinute{0, 59, 0, 9, 10, 59};

const KindRules& rulesOf(TimeKind kind) {
    return kind == TimeKind::Hour ? kHour : kMinute;
}

}  // namespace

std::string timeRangeText(TimeKind kind) {
    return kind == TimeKind::Hour ? "8から21の整数を入力して下さい。"
                                  : "0から59の整数を入力して下さい。";
}

TimeFieldResult checkTimeField(std::string_view text, TimeKind kind) {
    const KindRules& rules = rulesOf(kind);
    TimeFieldResult result;
    int whole = 0;
    try {
        whole = toInt16(text);
    } catch (const DiaryError&) {
        result.outcome = TimeFieldResult::Outcome::NotANumber;
        result.message = timeRangeText(kind);
        return result;
    }
    if (whole < rules.acceptedLow || whole > rules.acceptedHigh) {
        result.outcome = TimeFieldResult::Outcome::OutOfRange;
        // The two lines are joined by a carriage return alone.
        result.message = std::string("時間が範囲外です。") + '\r' + timeRangeText(kind);
        return result;
    }
    const double value = leadingNumber(text);
    if (value >= rules.leadZeroLow && value <= rules.leadZeroHigh) {
        result.text = "0" + plainNumberText(value);
    } else if (value >= rules.plainLow && value <= rules.plainHigh) {
        result.text = plainNumberText(value);
    } else {
        result.text = std::string(text);
    }
    return result;
}

}  // namespace diary::entry
