#include "gotodate/year_field.h"

#include "base/diary_error.h"
#include "base/numbers.h"
#include "koyomi/era_year.h"

namespace diary::gotodate {

holidays::DateFieldResult checkYearField(std::string_view text) {
    if (text.empty() || koyomi::gregorianYearOfEra(text)) return {true, std::string(text)};
    int whole = 0;
    try {
        whole = toInt16(text);
    } catch (const DiaryError&) {
        return {false, std::string(text)};
    }
    if (whole >= 1000 && whole <= 9999) return {true, plainNumberText(whole)};
    return holidays::checkDateField(text, holidays::kTwoDigitYearRule);
}

}  // namespace diary::gotodate
