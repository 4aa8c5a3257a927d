#include "storage/settings_file.h"

#include <cmath>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "storage/record_file.h"
#include "text/cp932.h"

namespace diary::storage {
namespace fs = std::filesystem;
namespace {

// The value of a line: everything after its first "=", read whole as a number with
// optional blanks around it. A value that is no number, or one beyond any screen
// (more than 10^9 twips), leaves the setting unset.
std::optional<int> valueOf(std::string_view line) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::optional<double> v = parseNumber(line.substr(eq + 1));
    if (!v || std::fabs(*v) > 1e9) return std::nullopt;
    return static_cast<int>(roundHalfAwayFromZero(*v));
}

std::string settingsText(int top, int left, int height, int width) {
    std::string text = "[windowのsize]\r\n";
    text += "Top =" + std::to_string(top) + "\r\n";
    text += "Left =" + std::to_string(left) + "\r\n";
    text += "Height =" + std::to_string(height) + "\r\n";
    text += "Width =" + std::to_string(width) + "\r\n";
    return cp932::encode(text);
}

}  // namespace

fs::path settingsFilePath(const fs::path& home) {
    return home / "RukaNote.ini";
}

std::optional<WindowSettings> readSettings(const fs::path& home) {
    const fs::path file = settingsFilePath(home);
    if (!filePresent(file)) return std::nullopt;
    const std::string bytes = readWholeFile(file);
    // A text editor that saved the file as UTF-8 may have put a byte order mark before
    // the first line; it is no part of that line's key.
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    std::string_view raw = bytes;
    if (raw.starts_with(kUtf8Bom)) raw.remove_prefix(kUtf8Bom.size());
    const std::string text = cp932::decode(raw);

    WindowSettings s;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The key is the line's first three characters, exactly as written.
        const std::string_view key = line.substr(0, 3);
        std::optional<int>* target = key == "Top"   ? &s.top
                                     : key == "Lef" ? &s.left
                                     : key == "Hei" ? &s.height
                                     : key == "Wid" ? &s.width
                                                    : nullptr;
        if (!target) continue;
        if (auto v = valueOf(line)) *target = v;
    }
    return s;
}

fs::path settingsTempPath(const fs::path& home) {
    return home / "RukaNote.ini.new";
}

void writeDefaultSettings(const fs::path& home) {
    replaceWholeFile(settingsFilePath(home), settingsTempPath(home),
                     settingsText(100, 100, 6300, 7300), WhenMissing::Create);
}

bool writeSettingsIfExists(const fs::path& home, int top, int left, int height, int width) {
    const fs::path file = settingsFilePath(home);
    if (!filePresent(file)) return false;
    replaceWholeFile(file, settingsTempPath(home), settingsText(top, left, height, width),
                     WhenMissing::Refuse);
    return true;
}

}  // namespace diary::storage
