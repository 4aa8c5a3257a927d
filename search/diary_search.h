#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "week/week_geometry.h"

// Search over the whole diary of a home: every week file Data/<yyyy>/<yyyy><mm><dd>.dat
// and every month memo file Data/<yyyy>/<yyyy><mm>.dat1.
namespace diary::search {

enum class HitKind : std::uint8_t { Entry, Memo };

// One entry or one day's memo that a query found.
struct Hit {
    HitKind kind = HitKind::Entry;
    Date date;              // the entry's day (the column of its x), the memo's day
    week::TimeOfDay start;  // entries only: the times typed for y1 and y2 (0:00 .. 23:59
                            // for a span inside a day; y = 1050 + 300 * (h - 7) + 5 * m)
    week::TimeOfDay end;
    std::string text;        // UTF-8 as stored, without its trailing blanks
    Date week;               // entries only: the Monday that names the week file
    std::size_t record = 0;  // the record number in its file, from 1
    std::int16_t x = 0;      // entries only: the block as stored, in view units
    std::int16_t y1 = 0;
    std::int16_t y2 = 0;
    bool operator==(const Hit&) const = default;
};

// The searchable text of a diary, read once from its files; queries are then answered
// from memory, so a dialog can search again at every key press.
//
// Only the files the windows would show are read: a week file whose name is the Monday of
// a week in the folder of that Monday's year, a memo file of a month 1..12 in the folder
// of its year. A file is read as far as it goes: its whole records, each text decoded as
// the windows decode it. A file or folder that cannot be read is left out and never stops
// the search. Of two memo records of one day only the later counts (the month window shows
// that one); a memo of a day its month does not have is left out.
//
// The texts are kept as stored (code page 932) and decoded and folded when a query first
// needs them: only a text whose bytes can hold the query's words is (stored_spellings.h).
// So find() changes what the object keeps, and one object serves one thread at a time.
class DiaryText {
  public:
    static DiaryText read(const std::filesystem::path& home);

    // The hits whose text holds every word of the query (see queryWords), newest first:
    // by day, latest first; on one day the entries by start time, latest first, then the
    // day's memo; entries with equal start times by record number, highest (added last)
    // first. A query without words finds nothing.
    std::vector<Hit> find(std::string_view query) const;

    // Number of entries and memos read.
    std::size_t size() const { return items_.size(); }

  private:
    // The texts of all items stand one after the other in long strings, so that reading a
    // diary of many thousand texts makes a few allocations and not two each. An item is
    // what a hit is made of, kept small: a search reads through tens of thousands of them.
    static constexpr std::uint32_t kNotDecoded = 0xFFFFFFFF;
    struct Item {
        std::int32_t day = 0;  // the hit's date, in days from 1970-01-01
        std::uint32_t record = 0;
        std::int16_t x = 0;  // entries only; the week file's Monday is worked out from x
        std::int16_t y1 = 0;
        std::int16_t y2 = 0;
        HitKind kind = HitKind::Entry;
        std::uint8_t storedSize = 0;
        std::uint32_t stored = 0;          // in stored_: the bytes without their padding
        std::uint32_t text = kNotDecoded;  // in texts_ once decoded
        std::uint32_t folded = 0;          // in folded_ once decoded
        std::uint16_t textSize = 0;
        std::uint16_t foldedSize = 0;
    };
    friend struct DiaryReader;

    void decode(Item& item) const;
    Hit hitOf(const Item& item) const;

    mutable std::vector<Item> items_;  // in the order find() returns them
    std::string stored_;               // the texts as stored (code page 932)
    mutable std::string texts_;        // the decoded texts, without trailing blanks
    mutable std::string folded_;       // the texts folded for comparison
};

// Reads the diary and answers one query.
std::vector<Hit> searchDiary(const std::filesystem::path& home, std::string_view query);

}  // namespace diary::search
