/*
 * Keeps a text of week records that were written over, for the sync to read. Writers append lines
 * through noteReplacement; readJournal returns the replacements with a byte count, which goes to
 * dropJournal once they are used, and what lies behind that count is kept. Reading and dropping
 * catch nothing, while noting swallows its exceptions.
 */
#include "sync/change_journal.h"

#include <cstdio>
#include <fstream>

#include "base/hex_text.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "sync/sync_paths.h"

namespace diary::sync {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecord = storage::ScheduleRecord::kSize;

// The record's 58 bytes from their 116 hex digits.
bool unhex(std::string_view text, std::string& out) {
    if (text.size() != 2 * kRecord) return false;
    std::optional<std::string> bytes = fromHex(text);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

bool parseLine(std::string_view line, Replacement& r) {
    // yyyymmdd, blank, 116 hex digits, blank, 116 hex digits
    if (line.size() != 8 + 2 + 4 * kRecord) return false;
    const std::optional<Date> monday = parseCompactDate(line.substr(0, 8));
    // With 58-byte records a line has 8 + 2 + 232 = 242 characters: blanks at 8 and 125, the first
    // record from 9, the second from 126. The length check above makes these indexes valid.
    if (!monday || line[8] != ' ' || line[9 + 2 * kRecord] != ' ') return false;
    r.monday = *monday;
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
        const std::string line =
            compactDateText(r.monday) + ' ' + toHex(r.before) + ' ' + toHex(r.after) + '\n';
        // The line is built in full and handed over in one call in append mode, binary so that the
        // newline stays a single byte on Windows.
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
        // at moves on past a line that did not parse too, so bytes counts it and dropJournal
        // removes it with the others.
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
    // The count is clamped because substr throws when it starts beyond the end; a file shorter
    // than bytes becomes empty.
    storage::replaceWholeFile(file, temp,
                              std::string_view(text).substr(std::min(bytes, text.size())),
                              storage::WhenMissing::Create);
}

}  // namespace diary::sync
