#include "storage/settings_file.h"

#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "app/diary_error.h"
#include "platform/cp932.h"

namespace diary::storage {
namespace fs = std::filesystem;
namespace {

// The value after "=": a number with optional blanks around it.
std::optional<int> valueOf(const std::string& line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string v = line.substr(eq + 1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.pop_back();
    std::size_t b = 0;
    while (b < v.size() && (v[b] == ' ' || v[b] == '\t')) ++b;
    v = v.substr(b);
    if (v.empty()) return std::nullopt;
    std::size_t used = 0;
    double d = 0;
    try {
        d = std::stod(v, &used);
    } catch (...) {
        return std::nullopt;
    }
    if (used != v.size() || !std::isfinite(d) || std::fabs(d) > 1e9) return std::nullopt;
    return static_cast<int>(std::lround(d));
}

void writeLines(const fs::path& file, int top, int left, int height, int width) {
    std::string text = "[windowのsize]\r\n";
    text += "Top =" + std::to_string(top) + "\r\n";
    text += "Left =" + std::to_string(left) + "\r\n";
    text += "Height =" + std::to_string(height) + "\r\n";
    text += "Width =" + std::to_string(width) + "\r\n";
    const std::string bytes = cp932::encode(text);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw fileError(errno ? errno : EACCES, file);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw fileError(errno ? errno : EIO, file);
}

}  // namespace

fs::path settingsFilePath(const fs::path& home) { return home / "RukaNote.ini"; }

std::optional<WindowSettings> readSettings(const fs::path& home) {
    const fs::path file = settingsFilePath(home);
    std::error_code ec;
    if (!fs::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw fileError(errno ? errno : EACCES, file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = cp932::decode(buffer.str());

    WindowSettings s;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string key = line.substr(0, 3);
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

void writeDefaultSettings(const fs::path& home) {
    writeLines(settingsFilePath(home), 100, 100, 6300, 7300);
}

bool writeSettingsIfExists(const fs::path& home, int top, int left, int height, int width) {
    const fs::path file = settingsFilePath(home);
    std::error_code ec;
    if (!fs::exists(file, ec)) return false;
    writeLines(file, top, left, height, width);
    return true;
}

}  // namespace diary::storage
