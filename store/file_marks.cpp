/*
 * Tells outside changes to the diary's record files from the program's own writes by remembering
 * each file's size and time of last change. recordFileOf() decides from the path alone which files
 * count, look() compares a folder with the marks and brings them up to date, and take() renews one
 * mark after an own write. A change is thus returned by one look only, and an own write must be
 * taken before the next look at its folder.
 */
#include "store/file_marks.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace diary::store {
namespace fs = std::filesystem;

namespace {

// The number that `text` is made of, all digits; none otherwise.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<RecordFile> recordFileOf(const fs::path& home, const fs::path& path) {
    if (path == home / "shukujitu.dat") return RecordFile{FileKind::Holidays, {}};
    if (path.parent_path().parent_path() != home / "Data") return std::nullopt;
    const std::string folder = path.parent_path().filename().string();
    const std::string stem = path.stem().string();
    const std::string ext = path.extension().string();
    const auto year = digits(folder);
    if (!year || folder.size() != 4 || stem.substr(0, 4) != folder) return std::nullopt;
    // The test above leaves a stem of at least four characters, so this substr cannot throw; with
    // nothing after the year, digits() gets an empty text and gives none.
    const auto month = digits(stem.substr(4, 2));
    if (!month || *month < 1 || *month > 12) return std::nullopt;
    if (ext == ".dat1" && stem.size() == 6) {
        return RecordFile{FileKind::Memo, makeDate(*year, *month, 1)};
    }
    if (ext != ".dat" || stem.size() != 8) return std::nullopt;
    const auto day = digits(stem.substr(6, 2));
    if (!day || *day < 1 || *day > daysInMonth(*year, *month)) return std::nullopt;
    const Date date = makeDate(*year, *month, *day);
    // Only a Monday names a week: 20240101.dat in Data/2024 is accepted, 20240102.dat, a Tuesday,
    // is not.
    if (mondayOf(date) != date) return std::nullopt;
    return RecordFile{FileKind::Week, date};
}

FileMarks::FileMarks(fs::path home) : home_(std::move(home)) {}

std::optional<FileMarks::Mark> FileMarks::markOf(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    const auto time = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    return Mark{size, time};
}

std::vector<RecordFile> FileMarks::look(const fs::path& folder) {
    std::map<fs::path, Mark> now;
    std::error_code ec;
    // A folder that cannot be opened leaves `now` empty, so its marked files are returned as gone.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (!recordFileOf(home_, p)) continue;
        if (const auto mark = markOf(p)) now.emplace(p, *mark);
    }
    std::vector<RecordFile> changed;
    // Those seen before in this folder: gone or changed.
    for (auto it = marks_.begin(); it != marks_.end();) {
        if (it->first.parent_path() != folder) {
            ++it;
            continue;
        }
        const auto found = now.find(it->first);
        if (found == now.end()) {
            changed.push_back(*recordFileOf(home_, it->first));
            it = marks_.erase(it);
            continue;
        }
        if (!(found->second == it->second)) {
            changed.push_back(*recordFileOf(home_, it->first));
            it->second = found->second;
        }
        // What is left in `now` after the loop had no mark: the new files.
        now.erase(found);
        ++it;
    }
    // New ones.
    for (const auto& [p, mark] : now) {
        changed.push_back(*recordFileOf(home_, p));
        marks_.emplace(p, mark);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

// `file` must be a path recordFileOf() accepts, spelled as look() lists it, since look()
// dereferences that answer for the marks it reports and finds them by path. A file that is gone
// loses its mark, so its removal is not reported.
void FileMarks::take(const fs::path& file) {
    if (const auto mark = markOf(file)) {
        marks_[file] = *mark;
    } else {
        marks_.erase(file);
    }
}

}  // namespace diary::store
