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
// The new content is written here first and then renamed over the settings file.
std::filesystem::path settingsTempPath(const std::filesystem::path& home);

// The values found in the file; nullopt when there is no file (one that cannot even be
// looked at is an error, not a missing file). A line's key is its first three characters,
// case-sensitive ("top" is not "Top"); its value is everything after the first "=", read whole
// (-12000 stays -12000) with blanks around it allowed and rounded to whole twips. A line whose
// value is no number, and any line of another key, leaves that value unset. When a key occurs twice
// the later line wins.
std::optional<WindowSettings> readSettings(const std::filesystem::path& home);

// Both writers write the whole file to settingsTempPath, flush it and rename it over the
// settings file, so a failed write leaves the former file whole.

// Writes the default file: Top 100, Left 100, Height 6300, Width 7300.
void writeDefaultSettings(const std::filesystem::path& home);

// Replaces the whole file with the four values when the file exists; returns false and
// writes nothing when it does not. A file that may not be written is error 70.
bool writeSettingsIfExists(const std::filesystem::path& home, int top, int left, int height,
                           int width);

}  // namespace diary::storage
