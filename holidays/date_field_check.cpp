#include "holidays/date_field_check.h"

#include "base/diary_error.h"
#include "base/numbers.h"

namespace diary::holidays {

DateFieldResult checkDateField(std::string_view text, const DateFieldRule& rule) {
    DateFieldResult result{true, std::string(text)};
    if (text.empty()) return result;
    int whole = 0;
    try {
        whole = toInt16(text);
    } catch (const DiaryError&) {
        // Not a number, or beyond 16 bits: both are simply out of range for the user.
        result.accepted = false;
        return result;
    }
    if (whole < rule.acceptedLow || whole > rule.acceptedHigh) {
        result.accepted = false;
        return result;
    }
    // The rewrite uses the number as typed, not the rounded one: "5.5" becomes "05.5".
    const double value = leadingNumber(text);
    if (value >= rule.leadZeroLow && value <= rule.leadZeroHigh) {
        result.text = "0" + plainNumberText(value);
    } else if (value >= rule.plainLow && value <= rule.plainHigh) {
        result.text = plainNumberText(value);
    }
    return result;
}

std::string refusalMessage(const DateFieldRule& rule) {
    return std::string("時間が範囲外です。") + '\r' + rule.rangeText;
}

}  // namespace diary::holidays
