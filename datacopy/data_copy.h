#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The data copy: every "*.dat" file directly in the folder Data of the diary's home goes
// into a chosen directory. Failures throw DiaryError with the failure's description.
namespace diary::datacopy {

// The name a file is copied under: the last ten characters of its name, or the whole name
// when it is shorter ("19990503.dat" -> "990503.dat"). Characters, not bytes (UTF-8 in).
std::string copiedName(std::string_view fileName);

// The files matching "*.dat" directly in home/Data (the year folders below it are not
// searched), in the order of their names. The extension is matched without regard to case,
// as the Windows file list does. A missing Data folder lists nothing.
std::vector<std::filesystem::path> dataFiles(const std::filesystem::path& home);

// Makes `destination` when no directory of that name exists: one level only, so its
// parent must exist.
void makeDestination(const std::filesystem::path& destination);

// Copies each file into `destination` under its copied name, replacing a file of that
// name. Stops at the first failure; the files copied before it stay.
void copyDataFiles(const std::vector<std::filesystem::path>& files,
                   const std::filesystem::path& destination);

}  // namespace diary::datacopy
