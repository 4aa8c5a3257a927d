#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The files the diary keeps beyond what the Windows program reads and writes (what the
// reminders delivered, later sync state): one folder of their own in the home folder,
// which the Windows program never looks into and which travels with a copied diary.
namespace diary::storage {

// <home>/rukanote-state
std::filesystem::path ownFolder(const std::filesystem::path& home);

// The content of an own file, or empty when there is none yet.
std::string readOwnFile(const std::filesystem::path& file);

// Replaces the whole content in one step (a temporary file beside it, flushed and renamed
// over), so a crash leaves the old content or the new, never a mix. The folder is made
// when missing; folder and file are readable by their owner only, since they tell what
// the diary holds.
void writeOwnFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace diary::storage
