#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "base/dates.h"
#include "store/record_change.h"

// The diary's record files as the program last saw them, so that a change made outside
// the program (another program, a file copied in) can be told from its own writes.
namespace diary::store {

// A record file of the diary: a week (its Monday), a month's memos (its 1st) or the
// holiday file (no date).
struct RecordFile {
    FileKind file = FileKind::Week;
    Date date{};
    auto operator<=>(const RecordFile&) const = default;
};

// The record file that `path` names in the diary of `home`: Data/<yyyy>/<yyyy><mm><dd>.dat
// of a Monday, Data/<yyyy>/<yyyy><mm>.dat1, shukujitu.dat; none for any other file (the
// temporary ".dat2" files, the settings, folders of the program's own).
std::optional<RecordFile> recordFileOf(const std::filesystem::path& home,
                                       const std::filesystem::path& path);

class FileMarks {
  public:
    explicit FileMarks(std::filesystem::path home);

    // Looks at every record file in `folder` (the home, Data or a year folder of it) and
    // returns those that are new, gone or changed (another size or time of last change)
    // since it was last looked at or taken, by kind and date.
    std::vector<RecordFile> look(const std::filesystem::path& folder);
    // Takes one file as it is now, after the program's own write: the next look does not
    // report it.
    void take(const std::filesystem::path& file);

  private:
    struct Mark {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Mark&) const = default;
    };
    static std::optional<Mark> markOf(const std::filesystem::path& file);

    std::filesystem::path home_;
    std::map<std::filesystem::path, Mark> marks_;
};

}  // namespace diary::store
