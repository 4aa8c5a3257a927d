#include "koyomi/era_year.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <memory>
#include <vector>

namespace diary {
namespace {

constexpr char kLocale[] = "ja_JP@calendar=japanese";
constexpr Date kGregorianInJapan{std::chrono::year{1873}, std::chrono::January,
                                 std::chrono::day{1}};

// Noon UTC of the day, in ICU's milliseconds since 1970: the same day in Japan.
UDate noonOf(Date day) {
    const auto days = std::chrono::sys_days{day}.time_since_epoch().count();
    return (static_cast<double>(days) + 0.5) * 86400000.0;
}

std::string utf8Of(const UChar* text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strToUTF8(nullptr, 0, &needed, text, length, &status);
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), needed, nullptr, text, length, &status);
    return U_SUCCESS(status) ? out : std::string();
}

std::u16string utf16Of(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strFromUTF8(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), &status);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), needed, nullptr, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    return U_SUCCESS(status) ? out : std::u16string();
}

struct FormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
struct CalendarCloser {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
using Format = std::unique_ptr<UDateFormat, FormatCloser>;
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;

// A formatter of the Japanese calendar in UTC with `pattern`; null when ICU has none.
Format openFormat(const UChar* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    Format format(udat_open(UDAT_PATTERN, UDAT_PATTERN, kLocale, u"UTC", -1, pattern, -1, &status));
    return U_SUCCESS(status) ? std::move(format) : nullptr;
}

Calendar openCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    Calendar calendar(ucal_open(u"UTC", -1, kLocale, UCAL_DEFAULT, &status));
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

std::string formatted(UDateFormat* format, UDate at) {
    UChar text[64];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = udat_format(format, at, text, 64, nullptr, &status);
    return U_SUCCESS(status) ? utf8Of(text, length) : std::string();
}

// ICU's era number of a day, or -1.
int eraOf(UCalendar* calendar, Date day) {
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar, noonOf(day), &status);
    const int era = ucal_get(calendar, UCAL_ERA, &status);
    return U_SUCCESS(status) ? era : -1;
}

// The eras since the reform, as the go-to-date dialog may name them.
struct Era {
    int number;              // ICU's
    int firstYear;           // the Gregorian year of its first year
    std::u16string name;     // 「令和」
    std::u16string initial;  // 「R」
};

std::vector<Era> erasSinceReform() {
    std::vector<Era> eras;
    const Calendar calendar = openCalendar();
    const Format name = openFormat(u"GGGG");
    const Format initial = openFormat(u"GGGGG");
    if (!calendar || !name || !initial) return eras;
    const int first = eraOf(calendar.get(), kGregorianInJapan);
    const int last = eraOf(
        calendar.get(), Date{std::chrono::year{9999}, std::chrono::December, std::chrono::day{31}});
    if (first < 0 || last < first) return eras;
    for (int number = first; number <= last; ++number) {
        UErrorCode status = U_ZERO_ERROR;
        ucal_clear(calendar.get());
        ucal_set(calendar.get(), UCAL_ERA, number);
        ucal_setDate(calendar.get(), 1, UCAL_DECEMBER, 31, &status);
        const UDate at = ucal_getMillis(calendar.get(), &status);
        const int year = ucal_get(calendar.get(), UCAL_EXTENDED_YEAR, &status);
        if (U_FAILURE(status)) return {};
        eras.push_back({number, year, utf16Of(formatted(name.get(), at)),
                        utf16Of(formatted(initial.get(), at))});
    }
    return eras;
}

// NFKC folds full-width letters and digits (「Ｒ８」) into ASCII ones.
std::u16string folded(std::string_view text) {
    const std::u16string wide = utf16Of(text);
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfkc = unorm2_getNFKCInstance(&status);
    if (U_FAILURE(status)) return wide;
    UChar out[128];
    const int32_t length =
        unorm2_normalize(nfkc, wide.data(), static_cast<int32_t>(wide.size()), out, 128, &status);
    return U_SUCCESS(status) ? std::u16string(out, static_cast<std::size_t>(length)) : wide;
}

char16_t upperAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

std::string eraYearText(Date day) {
    if (!day.ok() || day < kGregorianInJapan) return {};
    // One formatter per thread: opening one costs far more than formatting.
    thread_local const Format format = openFormat(u"Gy年");
    return format ? formatted(format.get(), noonOf(day)) : std::string();
}

std::optional<int> gregorianYearOfEra(std::string_view text) {
    if (text.size() > 32) return std::nullopt;
    std::u16string s = folded(text);
    while (!s.empty() && isBlank(s.front())) s.erase(s.begin());
    while (!s.empty() && isBlank(s.back())) s.pop_back();
    if (!s.empty() && s.back() == u'年') s.pop_back();

    static const std::vector<Era> eras = erasSinceReform();
    for (std::size_t i = 0; i < eras.size(); ++i) {
        const Era& era = eras[i];
        std::u16string_view rest;
        const std::u16string_view view(s);
        if (view.starts_with(era.name)) {
            rest = view.substr(era.name.size());
        } else if (era.initial.size() == 1 && !view.empty() &&
                   upperAscii(view.front()) == era.initial.front()) {
            rest = view.substr(1);
        } else {
            continue;
        }
        int year = 0;
        if (rest == u"元") {
            year = 1;
        } else {
            if (rest.empty() || rest.size() > 4) return std::nullopt;
            for (char16_t c : rest) {
                if (c < u'0' || c > u'9') return std::nullopt;
                year = year * 10 + (c - u'0');
            }
        }
        if (year < 1) return std::nullopt;
        const int gregorian = era.firstYear + year - 1;
        // A year past the era's last: the next era began before that year's first day.
        if (i + 1 < eras.size() && gregorian > eras[i + 1].firstYear) return std::nullopt;
        if (gregorian > 9999) return std::nullopt;
        return gregorian;
    }
    return std::nullopt;
}

}  // namespace diary
