#include "ical/zone_names.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#ifdef RUKANOTE_HAVE_ICU
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>
#include <unicode/vtzone.h>
#endif

namespace diary::ical::detail {

namespace {

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '+';
}

#ifdef _WIN32
// Windows has no zone folder of the database: the names and the rules come from ICU's copy
// of the database, which the program carries. A zone is made once from the VTIMEZONE that
// ICU writes of it and kept for the rest of the process, as libical keeps the zones of its
// folder.
const std::set<std::string, std::less<>>& databaseNames() {
    static const std::set<std::string, std::less<>> names = [] {
        std::set<std::string, std::less<>> out;
#ifdef RUKANOTE_HAVE_ICU
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::StringEnumeration> ids{icu::TimeZone::createEnumeration(status)};
        if (U_FAILURE(status) || ids == nullptr) return out;
        while (const icu::UnicodeString* id = ids->snext(status)) {
            if (U_FAILURE(status)) break;
            std::string name;
            id->toUTF8String(name);
            if (looksLikeZoneName(name)) out.insert(std::move(name));
        }
#endif
        return out;
    }();
    return names;
}

icaltimezone* zoneNamed(const std::string& name) {
#ifdef RUKANOTE_HAVE_ICU
    static std::mutex mutex;
    static std::map<std::string, icaltimezone*, std::less<>> zones;
    const std::lock_guard lock(mutex);
    if (const auto it = zones.find(name); it != zones.end()) return it->second;
    const std::unique_ptr<icu::VTimeZone> vtimezone{
        icu::VTimeZone::createVTimeZoneByID(icu::UnicodeString::fromUTF8(name))};
    icu::UnicodeString written;
    UErrorCode status = U_ZERO_ERROR;
    if (vtimezone != nullptr) vtimezone->write(written, status);
    icaltimezone* zone = nullptr;
    std::string text;
    if (vtimezone != nullptr && U_SUCCESS(status)) written.toUTF8String(text);
    if (icalcomponent* component =
            text.empty() ? nullptr : icalcomponent_new_from_string(text.c_str())) {
        zone = icaltimezone_new();
        if (icaltimezone_set_component(zone, component) == 0) {
            icalcomponent_free(component);
            icaltimezone_free(zone, 1);
            zone = nullptr;
        }
    }
    zones.emplace(name, zone);
    return zone;
#else
    (void)name;
    return nullptr;
#endif
}
#else
// The names of the database whose zones libical reads, read once per process.
const std::set<std::string, std::less<>>& databaseNames() {
    static const std::set<std::string, std::less<>> names = [] {
        const char* folder = icaltzutil_get_zone_directory();
        if (folder == nullptr) return std::set<std::string, std::less<>>{};
        std::ifstream in(std::string(folder) + "/tzdata.zi", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        return zoneNamesOf(text);
    }();
    return names;
}

icaltimezone* zoneNamed(const std::string& name) {
    return icaltimezone_get_builtin_timezone(name.c_str());
}
#endif

std::string_view field(std::string_view line, int n) {
    std::size_t at = 0;
    for (int i = 0;; ++i) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string_view::npos) return {};
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        if (i == n) return line.substr(at, end - at);
        at = end;
    }
}

}  // namespace

bool looksLikeZoneName(std::string_view name) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            if (!isNameCharacter(c) && c != '.') return false;
        }
        if (end == name.size()) return true;
        start = end + 1;
    }
}

std::set<std::string, std::less<>> zoneNamesOf(std::string_view tzdataZi) {
    std::set<std::string, std::less<>> names;
    std::size_t at = 0;
    while (at < tzdataZi.size()) {
        const std::size_t end = std::min(tzdataZi.find('\n', at), tzdataZi.size());
        const std::string_view line = tzdataZi.substr(at, end - at);
        at = end + 1;
        const std::string_view name = line.starts_with("Z ")   ? field(line, 1)
                                      : line.starts_with("L ") ? field(line, 2)
                                                               : std::string_view{};
        if (looksLikeZoneName(name)) names.emplace(name);
    }
    return names;
}

}  // namespace diary::ical::detail

namespace diary::ical {

using namespace detail;

icaltimezone* databaseZone(std::string_view name) {
    const auto& names = databaseNames();
    if (name.starts_with('/')) {
        // "/freeassociation.sourceforge.net/Tzfile/Europe/London": the longest tail that
        // the database lists.
        for (std::size_t slash = name.find('/'); slash != std::string_view::npos;
             slash = name.find('/', slash + 1)) {
            const std::string_view tail = name.substr(slash + 1);
            if (names.contains(tail)) return databaseZone(tail);
        }
        return nullptr;
    }
    if (!looksLikeZoneName(name) || !names.contains(name)) {
        const std::string windows = zoneOfWindowsName(name);
        if (windows.empty() || !names.contains(windows)) return nullptr;
        return zoneNamed(windows);
    }
    return zoneNamed(std::string(name));
}

}  // namespace diary::ical

namespace diary::ical::detail {

std::string zoneOfWindowsName(std::string_view name) {
#ifdef RUKANOTE_HAVE_ICU
    // Windows names are ASCII ("W. Europe Standard Time"); anything else is none.
    std::u16string wide;
    for (char c : name) {
        if (static_cast<unsigned char>(c) >= 0x80) return {};
        wide += static_cast<char16_t>(c);
    }
    if (wide.empty()) return {};
    UChar id[128];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucal_getTimeZoneIDForWindowsID(
        wide.data(), static_cast<int32_t>(wide.size()), nullptr, id, 128, &status);
    if (U_FAILURE(status) || length <= 0 || length >= 128) return {};
    return std::string(id, id + length);  // ASCII too
#else
    (void)name;
    return {};
#endif
}

}  // namespace diary::ical::detail
