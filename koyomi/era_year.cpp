#include "koyomi/era_year.h"

#include <unicode/ucal.h>
#include <unicode/unorm2.h>
#include <unicode/ures.h>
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

struct CalendarCloser {
    void operator()(UCalendar* calendar) const { ucal_close(calendar); }
};
struct BundleCloser {
    void operator()(UResourceBundle* bundle) const { ures_close(bundle); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarCloser>;
using Bundle = std::unique_ptr<UResourceBundle, BundleCloser>;

Calendar openCalendar() {
    UErrorCode status = U_ZERO_ERROR;
    Calendar calendar(ucal_open(u"UTC", -1, kLocale, UCAL_DEFAULT, &status));
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

// The names of the Japanese calendar's eras in Japanese, by ICU's era number: `kind` is
// "abbreviated" (「令和」) or "narrow" (「R」). Read from the locale's data alone, which
// costs far less than a date formatter (its number formats, patterns and zone names).
std::vector<std::u16string> eraNames(const char* kind) {
    UErrorCode status = U_ZERO_ERROR;
    Bundle bundle(ures_open(nullptr, "ja", &status));
    for (const char* key : {"calendar", "japanese", "eras", kind}) {
        if (U_FAILURE(status)) return {};
        bundle = Bundle(ures_getByKey(bundle.get(), key, nullptr, &status));
    }
    if (U_FAILURE(status)) return {};
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < ures_getSize(bundle.get()); ++i) {
        int32_t length = 0;
        const UChar* name = ures_getStringByIndex(bundle.get(), i, &length, &status);
        if (U_FAILURE(status)) return {};
        names.emplace_back(name, static_cast<std::size_t>(length));
    }
    return names;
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
    const std::vector<std::u16string> names = eraNames("abbreviated");
    const std::vector<std::u16string> initials = eraNames("narrow");
    if (!calendar) return eras;
    const int first = eraOf(calendar.get(), kGregorianInJapan);
    const int last = eraOf(
        calendar.get(), Date{std::chrono::year{9999}, std::chrono::December, std::chrono::day{31}});
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= names.size() ||
        static_cast<std::size_t>(last) >= initials.size())
        return eras;
    for (int number = first; number <= last; ++number) {
        UErrorCode status = U_ZERO_ERROR;
        ucal_clear(calendar.get());
        ucal_set(calendar.get(), UCAL_ERA, number);
        ucal_setDate(calendar.get(), 1, UCAL_DECEMBER, 31, &status);
        const int year = ucal_get(calendar.get(), UCAL_EXTENDED_YEAR, &status);
        if (U_FAILURE(status)) return {};
        const auto at = static_cast<std::size_t>(number);
        eras.push_back({number, year, names[at], initials[at]});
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
    // One calendar per thread: opening one costs far more than asking it.
    thread_local const Calendar calendar = openCalendar();
    static const std::vector<std::u16string> names = eraNames("abbreviated");
    if (!calendar) return {};
    UErrorCode status = U_ZERO_ERROR;
    ucal_setMillis(calendar.get(), noonOf(day), &status);
    const int era = ucal_get(calendar.get(), UCAL_ERA, &status);
    const int year = ucal_get(calendar.get(), UCAL_YEAR, &status);
    if (U_FAILURE(status) || era < 0 || static_cast<std::size_t>(era) >= names.size()) return {};
    const std::u16string& name = names[static_cast<std::size_t>(era)];
    // An era's first year is written 元年.
    return utf8Of(name.data(), static_cast<int32_t>(name.size())) +
           (year == 1 ? std::string("元") : std::to_string(year)) + "年";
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
