// The era years on a target without ICU (the Windows build made with Debian's cross tools,
// for which Debian has no ICU): the era years come from ICU's calendar alone, so there
// none are shown and the year box takes none.
#include "koyomi/era_year.h"

namespace diary::koyomi {

std::string eraYearText(Date) {
    return {};
}

std::optional<int> gregorianYearOfEra(std::string_view) {
    return std::nullopt;
}

void setEraCacheFile(std::filesystem::path) {}

}  // namespace diary::koyomi
