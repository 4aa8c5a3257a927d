#include "datacopy/data_copy.h"

#include <algorithm>
#include <system_error>

#include "base/diary_error.h"

namespace diary::datacopy {
namespace {

constexpr std::size_t kCopiedNameChars = 10;

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string utf8(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::filesystem::path fromUtf8(const std::string& s) {
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

bool hasDatExtension(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return ext == ".dat";
}

}  // namespace

std::string copiedName(std::string_view fileName) {
    // Walk back over ten character starts; continuation bytes belong to the character
    // before them.
    std::size_t start = fileName.size();
    for (std::size_t chars = 0; chars < kCopiedNameChars && start > 0;) {
        --start;
        if (!isContinuationByte(fileName[start])) ++chars;
    }
    return std::string(fileName.substr(start));
}

std::vector<std::filesystem::path> dataFiles(const std::filesystem::path& home) {
    const std::filesystem::path data = home / "Data";
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec)) return files;
    std::filesystem::directory_iterator it(data, ec);
    if (ec) throw fileError(ec, data);
    for (const auto& entry : it) {
        std::error_code typeEc;
        if (entry.is_regular_file(typeEc) && hasDatExtension(utf8(entry.path().filename())))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    return files;
}

void makeDestination(const std::filesystem::path& destination) {
    std::error_code ec;
    if (std::filesystem::is_directory(destination, ec)) return;
    if (!std::filesystem::create_directory(destination, ec) && ec) throw fileError(ec, destination);
    if (!std::filesystem::is_directory(destination, ec))
        throw fileError(std::make_error_code(std::errc::not_a_directory), destination);
}

void copyDataFiles(const std::vector<std::filesystem::path>& files,
                   const std::filesystem::path& destination) {
    for (const auto& file : files) {
        const std::filesystem::path target =
            destination / fromUtf8(copiedName(utf8(file.filename())));
        std::error_code ec;
        std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        if (ec) throw fileError(ec, target);
    }
}

}  // namespace diary::datacopy
