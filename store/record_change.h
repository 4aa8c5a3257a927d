#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"

// What one write of the diary's record files did, as a value: which file, which record,
// its bytes before and after. Undo applies the inverse of it; the sync pairs the record
// before with the record after ("which record became which"); the windows work out what
// to draw again from it.
namespace diary::store {

enum class FileKind {
    Week,      // Data/<yyyy>/<yyyy><mm><dd>.dat, 58-byte entries
    Memo,      // Data/<yyyy>/<yyyy><mm>.dat1, 102-byte day memos
    Holidays,  // shukujitu.dat, 18-byte holidays
    Series,    // rukanote-state/series.ics, the repeating entries: one whole file, no records
};

// The record size of a kind of file, in bytes; 1 for the series file, which is written
// whole (its Changes count its bytes).
std::size_t recordSize(FileKind file);

// The digest of a file's whole content (64-bit FNV-1a), fed piece by piece.
class Digest {
  public:
    void add(std::string_view bytes);
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 14695981039346656037ull;
};
std::uint64_t digestOf(std::string_view bytes);

struct Change {
    FileKind file = FileKind::Week;
    // Week: the week's Monday. Memo: the memo's day (the file is that day's month; a day
    // that the month lacks, as a damaged record may hold, gives its 1st). Holidays and
    // Series: unset.
    Date date{};
    // The record's number in its file, from 1: where it was made, changed or removed; 0 for
    // a whole file put (before and after are then the whole contents, none: no file).
    std::size_t place = 0;
    // Its bytes before the write; none when the write made it.
    std::optional<std::string> before;
    // Its bytes after the write; none when the write removed it.
    std::optional<std::string> after;
    // The file as this write left it: its number of whole records and the digest of its
    // whole content (bytes beyond the last whole record included).
    std::size_t countAfter = 0;
    std::uint64_t digestAfter = 0;
    // What the file held beyond its records before the write: whether there was a file at
    // all (false: the write made it), and the bytes past its last whole record (a damaged
    // file's partial record, which an append writes over and a delete leaves out). The
    // inverse of the write puts both back, so that undo gives the file's exact bytes.
    bool madeFile = false;
    std::string tailBefore{};

    bool made() const { return !before.has_value(); }
    bool removed() const { return !after.has_value(); }
    bool operator==(const Change&) const = default;
};
using Changes = std::vector<Change>;

// The whole content of a file before a change, from its content after it: the record at
// the change's place put back as it was (a record the change made taken out, one it
// removed put in again, one it changed given its bytes before) and the tail before it in
// place of the tail now; a whole file's change (place 0) gives its content before. Error
// 5 when the content cannot have come from the change.
std::string contentBefore(std::string_view after, const Change& change);

}  // namespace diary::store
