#include "search/diary_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include "search/stored_spellings.h"
#include "search/text_fold.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/week_file.h"
#include "text/cp932.h"

namespace diary::search {
namespace fs = std::filesystem;
namespace {

std::optional<int> digitsValue(std::string_view text) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The Monday named by a week file "<year><mm><dd>.dat" in the folder of `year`.
std::optional<Date> weekOfFileName(std::string_view name, int year, std::string_view yearText) {
    if (name.size() != yearText.size() + 8 || !name.starts_with(yearText) ||
        !name.ends_with(".dat")) {
        return std::nullopt;
    }
    const auto month = digitsValue(name.substr(yearText.size(), 2));
    const auto day = digitsValue(name.substr(yearText.size() + 2, 2));
    if (!month || !day) return std::nullopt;
    const Date date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(*month)),
                    std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok() || weekdaySunday1(date) != 2) return std::nullopt;
    return date;
}

// The month (1..12) of a memo file "<year><mm>.dat1" in the folder of `year`.
std::optional<int> monthOfFileName(std::string_view name, std::string_view yearText) {
    if (name.size() != yearText.size() + 7 || !name.starts_with(yearText) ||
        !name.ends_with(".dat1")) {
        return std::nullopt;
    }
    const auto month = digitsValue(name.substr(yearText.size(), 2));
    if (!month || *month < 1 || *month > 12) return std::nullopt;
    return month;
}

// A stored text field without its padding. The blank 0x20 is never the second byte of a
// double-byte character, so the bytes can be cut before they are decoded. Most of a field is
// padding: it is looked through eight bytes at a time.
std::string_view storedText(std::string_view field) {
    std::size_t n = field.size();
    constexpr std::uint64_t kBlanks = 0x2020202020202020;
    std::uint64_t eight = 0;
    while (n >= 8 && (std::memcpy(&eight, field.data() + n - 8, 8), eight == kBlanks)) n -= 8;
    while (n > 0 && field[n - 1] == ' ') --n;
    return field.substr(0, n);
}

// The day of an entry's column from the week's Monday (0 to 6), as the week shows it; a
// damaged x outside the columns still belongs to the week, on its Monday.
int dayInWeek(std::int16_t x) {
    return week::columnOfX(x).value_or(1) - 1;
}

std::int32_t dayNumber(Date date) {
    return static_cast<std::int32_t>(std::chrono::sys_days(date).time_since_epoch().count());
}

}  // namespace

struct DiaryReader {
    using Item = DiaryText::Item;
    DiaryText& diary;
    std::vector<std::uint64_t> order;  // of one week file's records

    // The entries of a week file, in the order of the list: on one day the later start
    // first, for equal starts the record added last first.
    void addWeek(std::string_view bytes, Date monday, std::vector<Item>& out) {
        const std::size_t size = storage::ScheduleRecord::kSize;
        const std::size_t count = bytes.size() / size;
        const std::int32_t mondayDay = dayNumber(monday);
        // The order as one number a record, sorted before any item is made: the later day
        // first (6 - the day in the week, 3 bits), then the later start (0x7FFF - y1, 16
        // bits), then the record added last (0xFFFFFFFF - its number, 32 bits); the text's
        // length without its padding below (6 bits), so that it is looked for once.
        order.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view raw = bytes.substr(i * size, size);
            const std::size_t length =
                storedText(raw.substr(10, storage::ScheduleRecord::kTextBytes)).size();
            if (length == 0) continue;  // a blank text holds no word
            const auto later = static_cast<std::uint64_t>(6 - dayInWeek(storage::getI16(raw, 0)));
            const auto start = static_cast<std::uint64_t>(0x7FFF - storage::getI16(raw, 2));
            const std::uint64_t record = 0xFFFFFFFFu - (i + 1);
            order.push_back(later << 54 | start << 38 | record << 6 | length);
        }
        std::sort(order.begin(), order.end());
        for (const std::uint64_t key : order) {
            const std::size_t record = 0xFFFFFFFFu - (key >> 6 & 0xFFFFFFFFu);
            const std::string_view raw = bytes.substr((record - 1) * size, size);
            Item& item = out.emplace_back();
            item.kind = HitKind::Entry;
            item.x = storage::getI16(raw, 0);
            item.y1 = storage::getI16(raw, 2);
            item.y2 = storage::getI16(raw, 4);
            item.day = mondayDay + dayInWeek(item.x);
            item.record = static_cast<std::uint32_t>(record);
            keep(item, raw.substr(10, key & 63));
        }
    }

    // The memos of a month file, latest day first. Of two records of one day only the
    // later counts.
    void addMonth(std::string_view bytes, int year, int month, std::vector<Item>& out) {
        const std::size_t size = storage::MemoRecord::kSize;
        const std::size_t count = bytes.size() / size;
        const int days = daysInMonth(year, month);
        const std::int32_t firstDay =
            dayNumber(Date{std::chrono::year(year),
                           std::chrono::month(static_cast<unsigned>(month)), std::chrono::day(1)});
        std::array<std::uint32_t, 32> recordOfDay{};  // the last record of each day, from 1
        for (std::size_t i = 0; i < count; ++i) {
            const int day = storage::getI16(bytes.substr(i * size, size), 0);
            if (day >= 1 && day <= days) recordOfDay[day] = static_cast<std::uint32_t>(i + 1);
        }
        for (int day = days; day >= 1; --day) {
            if (recordOfDay[day] == 0) continue;
            const std::string_view raw = bytes.substr((recordOfDay[day] - 1) * size, size);
            const std::string_view text =
                storedText(raw.substr(2, storage::MemoRecord::kTextBytes));
            if (text.empty()) continue;  // an emptied memo
            Item& item = out.emplace_back();
            item.kind = HitKind::Memo;
            item.day = firstDay + day - 1;
            item.record = recordOfDay[day];
            keep(item, text);
        }
    }

    void keep(Item& item, std::string_view storedBytes) {
        item.stored = static_cast<std::uint32_t>(diary.stored_.size());
        item.storedSize = static_cast<std::uint8_t>(storedBytes.size());  // 100 at most
        diary.stored_ += storedBytes;
    }
};

DiaryText DiaryText::read(const fs::path& home) {
    // The year folders newest first, and in each its files newest first. Each file's few
    // items are put in order by themselves, and the two lists (entries, memos) are merged,
    // instead of sorting the tens of thousands together: the days of two week files never
    // mix, nor those of two month files. A week file is in the folder of its Monday's year
    // and a month file in its year's, so once a year's folder is read, the days from the
    // 7th of January of that year on are complete and are merged into the list; the lists
    // before the merge hold a few days at a time.
    struct Year {
        int year = 0;
        std::string text;
        std::vector<std::pair<Date, std::string>> weeks;
        std::vector<std::pair<int, std::string>> months;
    };
    const fs::path data = home / "Data";
    std::vector<Year> years;
    std::size_t weekFiles = 0, monthFiles = 0;
    for (std::string& yearText : storage::FolderFiles(data).names()) {
        const auto year = digitsValue(yearText);
        // A year folder is the year as a plain number, 100 to 9999, without leading zeros.
        if (!year || *year < 100 || *year > 9999 || yearText.front() == '0') continue;
        Year& y = years.emplace_back(Year{*year, std::move(yearText), {}, {}});
        for (std::string& name : storage::FolderFiles(data / y.text).names()) {
            if (const auto monday = weekOfFileName(name, y.year, y.text)) {
                y.weeks.emplace_back(*monday, std::move(name));
            } else if (const auto month = monthOfFileName(name, y.text)) {
                y.months.emplace_back(*month, std::move(name));
            }
        }
        std::sort(y.weeks.begin(), y.weeks.end(), std::greater<>());
        std::sort(y.months.begin(), y.months.end(), std::greater<>());
        weekFiles += y.weeks.size();
        monthFiles += y.months.size();
    }
    std::sort(years.begin(), years.end(),
              [](const Year& a, const Year& b) { return a.year > b.year; });

    DiaryText text;
    // Room for the most a diary is likely to hold, a hundred entries a week and a memo a
    // day, made at once: the room that is not used is never touched, and costs nothing.
    const std::size_t most = weekFiles * 100 + monthFiles * 31;
    text.items_.reserve(most);
    text.stored_.reserve(most * 40);
    DiaryReader reader{text, {}};
    std::vector<Item> entries, memos;  // newest first, not yet in the list
    const auto settle = [&](std::int32_t fromDay) {
        const auto settled = [fromDay](const Item& item) { return item.day >= fromDay; };
        const auto entriesEnd = std::partition_point(entries.begin(), entries.end(), settled);
        const auto memosEnd = std::partition_point(memos.begin(), memos.end(), settled);
        // On one day the entries come before the memo.
        std::merge(entries.begin(), entriesEnd, memos.begin(), memosEnd,
                   std::back_inserter(text.items_),
                   [](const Item& a, const Item& b) { return a.day > b.day; });
        entries.erase(entries.begin(), entriesEnd);
        memos.erase(memos.begin(), memosEnd);
    };
    std::string bytes;  // the bytes of one file at a time, in one room for all of them
    for (const Year& year : years) {
        const storage::FolderFiles folder(data / year.text);
        for (const auto& [monday, name] : year.weeks) {
            if (folder.readInto(name, bytes)) reader.addWeek(bytes, monday, entries);
        }
        for (const auto& [month, name] : year.months) {
            if (folder.readInto(name, bytes)) reader.addMonth(bytes, year.year, month, memos);
        }
        settle(dayNumber(
            Date{std::chrono::year(year.year), std::chrono::January, std::chrono::day(7)}));
    }
    settle(std::numeric_limits<std::int32_t>::min());
    return text;
}

void DiaryText::decode(Item& item) const {
    const std::string text =
        cp932::decode(std::string_view(stored_).substr(item.stored, item.storedSize));
    item.text = static_cast<std::uint32_t>(texts_.size());
    item.textSize = static_cast<std::uint16_t>(text.size());  // 3 bytes a stored byte at most
    texts_ += text;
    item.folded = static_cast<std::uint32_t>(folded_.size());
    appendFolded(folded_, text);
    item.foldedSize = static_cast<std::uint16_t>(folded_.size() - item.folded);
}

Hit DiaryText::hitOf(const Item& item) const {
    Hit hit;
    hit.kind = item.kind;
    hit.date = Date(std::chrono::sys_days(std::chrono::days(item.day)));
    hit.text.assign(texts_, item.text, item.textSize);
    hit.record = item.record;
    // The times and the week of an entry are worked out for the hits only.
    if (item.kind == HitKind::Entry) {
        hit.week = Date(std::chrono::sys_days(std::chrono::days(item.day - dayInWeek(item.x))));
        hit.x = item.x;
        hit.y1 = item.y1;
        hit.y2 = item.y2;
        hit.start = week::typedTime(item.y1);
        hit.end = week::typedTime(item.y2);
    }
    return hit;
}

std::vector<Hit> DiaryText::find(std::string_view query) const {
    const auto words = queryWords(query);
    std::vector<Hit> hits;
    if (words.empty()) return hits;
    std::vector<StoredSpellings> spellings;
    for (const std::string& word : words) spellings.emplace_back(word);
    const std::string_view stored(stored_);
    for (Item& item : items_) {
        if (item.text == kNotDecoded) {
            if (!mayHoldAll(stored.substr(item.stored, item.storedSize), spellings)) continue;
            decode(item);
        }
        if (containsAll(std::string_view(folded_).substr(item.folded, item.foldedSize), words))
            hits.push_back(hitOf(item));
    }
    return hits;
}

std::vector<Hit> searchDiary(const fs::path& home, std::string_view query) {
    return DiaryText::read(home).find(query);
}

}  // namespace diary::search
