#include "sync/change_journal.h"

#include <cstdio>
#include <fstream>

#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/sync_paths.h"

namespace diary::sync {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecord = storage::ScheduleRecord::kSize;

std::string hexOf(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unhex(std::string_view text, std::string& out) {
    if (text.size() != 2 * kRecord) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool parseLine(std::string_view line, Replacement& r) {
    // yyyymmdd, blank, 116 hex digits, blank, 116 hex digits
    if (line.size() != 8 + 2 + 4 * kRecord) return false;
    int y = 0, m = 0, d = 0;
    if (std::sscanf(std::string(line.substr(0, 8)).c_str(), "%4d%2d%2d", &y, &m, &d) != 3)
        return false;
    const Date monday{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                      std::chrono::day{static_cast<unsigned>(d)}};
    if (!monday.ok() || line[8] != ' ' || line[9 + 2 * kRecord] != ' ') return false;
    r.monday = monday;
    return unhex(line.substr(9, 2 * kRecord), r.before) &&
           unhex(line.substr(10 + 2 * kRecord), r.after);
}

}  // namespace

fs::path journalFilePath(const fs::path& home) {
    return syncFolder(home) / "changes";
}

void noteReplacement(const fs::path& home, const Replacement& r) noexcept {
    try {
        if (r.before.size() != kRecord || r.after.size() != kRecord) return;
        if (!storage::filePresent(syncFolder(home))) return;
        char day[16];
        std::snprintf(day, sizeof day, "%04d%02d%02d", static_cast<int>(yearOf(r.monday)),
                      static_cast<int>(monthOf(r.monday)), static_cast<int>(dayOf(r.monday)));
        const std::string line =
            std::string(day) + ' ' + hexOf(r.before) + ' ' + hexOf(r.after) + '\n';
        std::ofstream out(journalFilePath(home), std::ios::binary | std::ios::app);
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
    } catch (...) {
        // Only a hint: the edit it notes is stored already.
    }
}

void noteReplacements(const fs::path& home, const store::Changes& changes) noexcept {
    for (const store::Change& c : changes) {
        if (c.file == store::FileKind::Week && c.before && c.after)
            noteReplacement(home, {c.date, *c.before, *c.after});
    }
}

Journal readJournal(const fs::path& home) {
    Journal journal;
    const fs::path file = journalFilePath(home);
    if (!storage::filePresent(file)) return journal;
    const std::string text = storage::readWholeFile(file);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written, or cut
        Replacement r;
        if (parseLine(std::string_view(text).substr(at, end - at), r))
            journal.replacements.push_back(std::move(r));
        at = end + 1;
    }
    journal.bytes = at;
    return journal;
}

void dropJournal(const fs::path& home, std::size_t bytes) {
    const fs::path file = journalFilePath(home);
    if (bytes == 0 || !storage::filePresent(file)) return;
    const std::string text = storage::readWholeFile(file);
    fs::path temp = file;
    temp += ".tmp";
    storage::replaceWholeFile(file, temp,
                              std::string_view(text).substr(std::min(bytes, text.size())),
                              storage::WhenMissing::Create);
}

}  // namespace diary::sync
