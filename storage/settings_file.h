#pragma once

#include <filesystem>
#include <optional>

// RukaNote.ini in the diary's home: the weekly window's place and outer size in twips.
// CP932 text with CRLF line ends, five lines:
//   [windowのsize] / Top =<v> / Left =<v> / Height =<v> / Width =<v>
namespace diary::storage {

struct WindowSettings {
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> height;
    std::optional<int> width;
    bool operator==(const WindowSettings&) const = default;
};

std::filesystem::path settingsFilePath(const std::filesystem::path& home);

// The values found in the file; nullopt when there is no file. A line's key is its first
// three characters, case-sensitive ("top" is not "Top"); its value is everything after the
// first "=", read whole (-12000 stays -12000) with blanks around it allowed and rounded to
// whole twips. A line whose value is no number, and any line of another key, leaves that
// value unset. When a key occurs twice the later line wins.
std::optional<WindowSettings> readSettings(const std::filesystem::path& home);

// Writes the default file: Top 100, Left 100, Height 6300, Width 7300.
void writeDefaultSettings(const std::filesystem::path& home);

// Rewrites the whole file in place with the four values when the file exists; returns
// false and writes nothing when it does not. A file that may not be written is error 70.
bool writeSettingsIfExists(const std::filesystem::path& home, int top, int left, int height,
                           int width);

}  // namespace diary::storage
