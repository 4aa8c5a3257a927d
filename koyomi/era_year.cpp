#include "koyomi/era_year.h"

#include <unicode/icudataver.h>
#include <unicode/ucal.h>
#include <unicode/unorm2.h>
#include <unicode/ures.h>
#include <unicode/ustring.h>
#include <unicode/uversion.h>
#include <unistd.h>

#ifdef RUKANOTE_ICU_DATA_LIBRARY
#include <link.h>
#include <sys/stat.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace diary::koyomi {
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

// An era since the reform: its first day and its names.
struct Era {
    Date first;              // the day it began on (in Japan), 1873-01-01 for the first
    int firstYear = 0;       // the Gregorian year of its first year (明治: 1868)
    std::u16string name;     // 「令和」
    std::u16string initial;  // 「R」
    std::string nameUtf8;    // the name as the era years show it
};

// The eras since the reform, oldest first, from ICU's calendar: each era's first day is
// found by halving the days between the one before and the last day ICU's years reach.
std::vector<Era> erasFromIcu() {
    std::vector<Era> eras;
    const Calendar calendar = openCalendar();
    const std::vector<std::u16string> names = eraNames("abbreviated");
    const std::vector<std::u16string> initials = eraNames("narrow");
    if (!calendar) return eras;
    const Date lastDay{std::chrono::year{9999}, std::chrono::December, std::chrono::day{31}};
    const int first = eraOf(calendar.get(), kGregorianInJapan);
    const int last = eraOf(calendar.get(), lastDay);
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= names.size() ||
        static_cast<std::size_t>(last) >= initials.size())
        return eras;
    using std::chrono::sys_days;
    sys_days from{kGregorianInJapan};
    for (int number = first; number <= last; ++number) {
        // The first day whose era is `number`, at or after `from`.
        sys_days low = from, high = sys_days{lastDay};
        while (low < high) {
            const sys_days mid = low + (high - low) / 2;
            const int era = eraOf(calendar.get(), Date{mid});
            if (era < 0) return {};
            if (era < number) {
                low = mid + std::chrono::days{1};
            } else {
                high = mid;
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        ucal_clear(calendar.get());
        ucal_set(calendar.get(), UCAL_ERA, number);
        ucal_setDate(calendar.get(), 1, UCAL_DECEMBER, 31, &status);
        const int firstYear = ucal_get(calendar.get(), UCAL_EXTENDED_YEAR, &status);
        if (U_FAILURE(status)) return {};
        const auto at = static_cast<std::size_t>(number);
        eras.push_back({number == first ? kGregorianInJapan : Date{low}, firstYear, names[at],
                        initials[at],
                        utf8Of(names[at].data(), static_cast<int32_t>(names[at].size()))});
        from = low;
    }
    return eras;
}

// ICU's version as text ("72.1 42.0.1.0"): the library's, then its data's where the data
// tells it (a build with only the data it needs may leave that out), which changes with
// any new era it knows. Asking them reads the data's header only, not the calendar.
std::string icuDataVersion() {
    char text[U_MAX_VERSION_STRING_LENGTH] = {};
    UVersionInfo library{};
    u_getVersion(library);
    u_versionToString(library, text);
    std::string version = text;
    UVersionInfo data{};
    UErrorCode status = U_ZERO_ERROR;
    u_getDataVersion(data, &status);
    if (U_SUCCESS(status)) {
        u_versionToString(data, text);
        version += std::string(" ") + text;
    }
    return version;
}

#ifdef RUKANOTE_ICU_DATA_LIBRARY
// Where the system's ICU keeps its data in a library of its own (libicudata, loaded with
// the program), that library as a file: its name holds ICU's version, and any new build of
// it (new data, a new era) has another size or time. Found among the loaded libraries
// without asking ICU, which maps and reads megabytes of its code and data to answer, at
// every start. Empty where no such library is loaded or ICU_DATA names other data.
std::string icuDataLibrary() {
    if (std::getenv("ICU_DATA")) return {};
    std::string path;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/libicudata.so") == std::string_view::npos) return 0;
            *static_cast<std::string*>(found) = name;
            return 1;
        },
        &path);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return "data " + path + " " + std::to_string(st.st_size) + " " +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}
#endif

// What the cache is written for: the loaded data library where there is one, else the
// versions ICU gives.
std::string icuDataIdentity() {
#ifdef RUKANOTE_ICU_DATA_LIBRARY
    if (std::string library = icuDataLibrary(); !library.empty()) return library;
#endif
    return icuDataVersion();
}

// The cache's text: the data version on the first line, then an era a line, oldest first:
// its first day (yyyy-mm-dd), the Gregorian year of its first year, its name and its
// initial, separated by tabs, in UTF-8.
std::string cacheText(const std::string& version, const std::vector<Era>& eras) {
    std::string text = "rukanote-eras " + version + "\n";
    char fields[32];
    for (const Era& e : eras) {
        std::snprintf(fields, sizeof fields, "%04d-%02u-%02u\t%d\t",
                      static_cast<int>(e.first.year()), static_cast<unsigned>(e.first.month()),
                      static_cast<unsigned>(e.first.day()), e.firstYear);
        text += fields + e.nameUtf8 + "\t" +
                utf8Of(e.initial.data(), static_cast<int32_t>(e.initial.size())) + "\n";
    }
    return text;
}

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    fields.push_back(line.substr(from));
    return fields;
}

// The eras of a cache written for `version`, oldest first; none when the file is missing,
// was written for other data, or is damaged in any way.
std::vector<Era> erasFromCache(const std::filesystem::path& file, const std::string& version) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    if (!in || !std::getline(in, line) || line != "rukanote-eras " + version) return {};
    std::vector<Era> eras;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = tabFields(line);
        int y = 0, firstYear = 0;
        unsigned m = 0, d = 0;
        char end = 0;
        if (f.size() != 4 || std::sscanf(f[0].c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &end) != 3 ||
            std::sscanf(f[1].c_str(), "%d%c", &firstYear, &end) != 1)
            return {};
        const Date first{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
        Era era{first, firstYear, utf16Of(f[2]), utf16Of(f[3]), f[2]};
        if (!first.ok() || firstYear > y || era.name.empty() || era.initial.empty() ||
            (!eras.empty() && !(eras.back().first < first)))
            return {};
        eras.push_back(std::move(era));
    }
    return eras;
}

// Written beside and renamed over, so that a reader never sees half a file.
void writeCache(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temp = file.string() + ".new" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

std::mutex cacheMutex;
std::filesystem::path cacheFile;                 // guarded by cacheMutex
std::shared_ptr<const std::vector<Era>> loaded;  // guarded by cacheMutex

// The eras since the reform, oldest first: from the cache when it was written for this
// ICU's data, else from ICU (and then kept in the cache).
std::vector<Era> loadEras(const std::filesystem::path& file) {
    const std::string version = file.empty() ? std::string() : icuDataIdentity();
    if (!version.empty()) {
        std::vector<Era> cached = erasFromCache(file, version);
        if (!cached.empty()) return cached;
    }
    std::vector<Era> fromIcu = erasFromIcu();
    if (!version.empty() && !fromIcu.empty()) writeCache(file, cacheText(version, fromIcu));
    return fromIcu;
}

std::shared_ptr<const std::vector<Era>> erasSinceReform() {
    const std::lock_guard lock(cacheMutex);
    if (!loaded) loaded = std::make_shared<const std::vector<Era>>(loadEras(cacheFile));
    return loaded;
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
    const auto table = erasSinceReform();
    const std::vector<Era>& eras = *table;
    // The last era that began on or before the day; its year 1 is the calendar year it
    // began in, and runs to that year's end.
    auto era = eras.end();
    for (auto it = eras.begin(); it != eras.end() && !(day < it->first); ++it) era = it;
    if (era == eras.end()) return {};
    const int year = static_cast<int>(day.year()) - era->firstYear + 1;
    // An era's first year is written 元年.
    return era->nameUtf8 + (year == 1 ? std::string("元") : std::to_string(year)) + "年";
}

void setEraCacheFile(std::filesystem::path file) {
    const std::lock_guard lock(cacheMutex);
    cacheFile = std::move(file);
    loaded.reset();
}

std::optional<int> gregorianYearOfEra(std::string_view text) {
    if (text.size() > 32) return std::nullopt;
    std::u16string s = folded(text);
    while (!s.empty() && isBlank(s.front())) s.erase(s.begin());
    while (!s.empty() && isBlank(s.back())) s.pop_back();
    if (!s.empty() && s.back() == u'年') s.pop_back();

    const auto table = erasSinceReform();
    const std::vector<Era>& eras = *table;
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

}  // namespace diary::koyomi
