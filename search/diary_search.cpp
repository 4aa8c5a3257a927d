#include "search/diary_search.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <system_error>

#include "base/diary_error.h"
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

// The whole records of a file, the partial tail cut off; none when the file cannot be
// read at all. The bytes are read with one call into a buffer that serves every file.
class RecordsOf {
  public:
    RecordsOf(const fs::path& file, std::size_t size, std::string& buffer)
        : size_(size), bytes_(buffer) {
        try {
            storage::readWholeFileInto(file, buffer);
        } catch (const DiaryError&) {
            buffer.clear();
        }
    }
    std::size_t count() const { return bytes_.size() / size_; }
    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_).substr(i * size_, size_);
    }

  private:
    std::size_t size_;
    const std::string& bytes_;
};

// A stored text field without its padding. The blank 0x20 is never the second byte of a
// double-byte character, so the bytes can be cut before they are decoded.
std::string_view storedText(std::string_view field) {
    const auto last = field.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : field.substr(0, last + 1);
}

}  // namespace

struct DiaryReader {
    DiaryText& diary;
    std::string buffer;

    void addWeek(const fs::path& file, Date monday) {
        const RecordsOf records(file, storage::ScheduleRecord::kSize, buffer);
        std::array<Date, 8> days{};  // the day of column d (1 = Monday), slot 0 unused
        for (int d = 1; d <= 7; ++d) days[d] = addDays(monday, d - 1);
        for (std::size_t i = 0; i < records.count(); ++i) {
            const std::string_view raw = records[i];
            const std::string_view text =
                storedText(raw.substr(10, storage::ScheduleRecord::kTextBytes));
            if (text.empty()) continue;  // a blank text holds no word
            Hit hit;
            hit.kind = HitKind::Entry;
            hit.x = storage::getI16(raw, 0);
            hit.y1 = storage::getI16(raw, 2);
            hit.y2 = storage::getI16(raw, 4);
            // The day is the column of x, as the week shows it; a damaged x outside the
            // columns still belongs to the week, on its Monday.
            hit.date = days[week::columnOfX(hit.x).value_or(1)];
            hit.week = monday;
            hit.record = i + 1;
            add(hit, text);
        }
    }

    void addMonth(const fs::path& file, int year, int month) {
        const RecordsOf records(file, storage::MemoRecord::kSize, buffer);
        const int days = daysInMonth(year, month);
        for (std::size_t i = 0; i < records.count(); ++i) {
            const std::string_view raw = records[i];
            const int day = storage::getI16(raw, 0);
            if (day < 1 || day > days) continue;
            bool later = false;
            for (std::size_t k = i + 1; k < records.count() && !later; ++k) {
                later = storage::getI16(records[k], 0) == day;
            }
            if (later) continue;
            const std::string_view text =
                storedText(raw.substr(2, storage::MemoRecord::kTextBytes));
            if (text.empty()) continue;  // an emptied memo
            Hit hit;
            hit.kind = HitKind::Memo;
            hit.date =
                Date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                     std::chrono::day(static_cast<unsigned>(day))};
            hit.record = i + 1;
            add(hit, text);
        }
    }

    void add(const Hit& hit, std::string_view storedBytes) {
        DiaryText::Item item{hit};
        item.stored = static_cast<std::uint32_t>(diary.stored_.size());
        item.storedSize = static_cast<std::uint32_t>(storedBytes.size());
        diary.stored_ += storedBytes;
        diary.items_.push_back(std::move(item));
    }
};

namespace {

// The place of a hit in the list as two numbers, the smaller first: newest day first;
// on one day the entries before the memo, later start first, then (for equal starts) the
// record added last first.
struct OrderKey {
    std::int64_t day = 0;
    std::int64_t within = 0;
    auto operator<=>(const OrderKey&) const = default;
};

OrderKey orderKey(const Hit& h) {
    const std::int64_t days = std::chrono::sys_days(h.date).time_since_epoch().count();
    const std::int64_t kind = h.kind == HitKind::Entry ? 0 : 1;
    return {-days, (kind << 48) - (std::int64_t{h.y1} << 32) - static_cast<std::int64_t>(h.record)};
}

}  // namespace

DiaryText DiaryText::read(const fs::path& home) {
    // The files first, so that the tables can be made big enough at once: a week holds
    // a few dozen entries, a month at most 31 memos (more only in damaged files).
    struct WeekFile {
        fs::path path;
        Date monday;
    };
    struct MonthFile {
        fs::path path;
        int year;
        int month;
    };
    std::vector<WeekFile> weeks;
    std::vector<MonthFile> months;
    std::error_code ec;
    const fs::path data = home / "Data";
    for (fs::directory_iterator years(data, ec), end; !ec && years != end; years.increment(ec)) {
        const std::string yearText = years->path().filename().string();
        const auto year = digitsValue(yearText);
        // A year folder is the year as a plain number, 100 to 9999, without leading zeros.
        if (!year || *year < 100 || *year > 9999 || yearText.front() == '0') continue;
        std::error_code ecYear;
        if (!years->is_directory(ecYear)) continue;
        for (fs::directory_iterator files(years->path(), ecYear), fend; !ecYear && files != fend;
             files.increment(ecYear)) {
            const std::string name = files->path().filename().string();
            if (const auto monday = weekOfFileName(name, *year, yearText)) {
                weeks.push_back({files->path(), *monday});
            } else if (const auto month = monthOfFileName(name, yearText)) {
                months.push_back({files->path(), *year, *month});
            }
        }
    }

    // Newest files first: the days of two week files never mix, nor those of two month
    // files, so each file's few items are put in order by themselves, and the two lists
    // (entries, memos) are then merged, instead of sorting the tens of thousands together.
    std::sort(weeks.begin(), weeks.end(),
              [](const WeekFile& a, const WeekFile& b) { return a.monday > b.monday; });
    std::sort(months.begin(), months.end(), [](const MonthFile& a, const MonthFile& b) {
        return std::pair(a.year, a.month) > std::pair(b.year, b.month);
    });

    DiaryText text;
    const std::size_t expected = weeks.size() * 100 + months.size() * 31;
    text.items_.reserve(expected);
    text.stored_.reserve(expected * 40);
    DiaryReader reader{text, {}};
    using Keyed = std::pair<OrderKey, std::uint32_t>;
    std::vector<Keyed> entries, memos;
    entries.reserve(weeks.size() * 100);
    memos.reserve(months.size() * 31);
    const auto keyNewItems = [&text](std::vector<Keyed>& list, std::size_t from) {
        const std::size_t first = list.size();
        for (std::size_t i = from; i < text.items_.size(); ++i)
            list.emplace_back(orderKey(text.items_[i].hit), static_cast<std::uint32_t>(i));
        std::sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end());
    };
    for (const auto& week : weeks) {
        const std::size_t from = text.items_.size();
        reader.addWeek(week.path, week.monday);
        keyNewItems(entries, from);
    }
    for (const auto& month : months) {
        const std::size_t from = text.items_.size();
        reader.addMonth(month.path, month.year, month.month);
        keyNewItems(memos, from);
    }
    std::vector<Keyed> order;
    order.reserve(entries.size() + memos.size());
    std::merge(entries.begin(), entries.end(), memos.begin(), memos.end(),
               std::back_inserter(order));
    text.order_.reserve(order.size());
    for (const auto& [key, i] : order) text.order_.push_back(i);
    return text;
}

void DiaryText::decode(Item& item) const {
    const std::string text =
        cp932::decode(std::string_view(stored_).substr(item.stored, item.storedSize));
    item.text = static_cast<std::uint32_t>(texts_.size());
    item.textSize = static_cast<std::uint32_t>(text.size());
    texts_ += text;
    item.folded = static_cast<std::uint32_t>(folded_.size());
    appendFolded(folded_, text);
    item.foldedSize = static_cast<std::uint32_t>(folded_.size() - item.folded);
}

std::vector<Hit> DiaryText::find(std::string_view query) const {
    const auto words = queryWords(query);
    std::vector<Hit> hits;
    if (words.empty()) return hits;
    std::vector<StoredSpellings> spellings;
    for (const std::string& word : words) spellings.emplace_back(word);
    const std::string_view stored(stored_);
    for (const std::uint32_t i : order_) {
        Item& item = items_[i];
        if (item.text == kNotDecoded) {
            if (!mayHoldAll(stored.substr(item.stored, item.storedSize), spellings)) continue;
            decode(item);
        }
        if (!containsAll(std::string_view(folded_).substr(item.folded, item.foldedSize), words))
            continue;
        Hit& hit = hits.emplace_back(item.hit);
        hit.text.assign(texts_, item.text, item.textSize);
        // The times of an entry are worked out for the hits only.
        if (hit.kind == HitKind::Entry) {
            hit.start = week::typedTime(hit.y1);
            hit.end = week::typedTime(hit.y2);
        }
    }
    return hits;
}

std::vector<Hit> searchDiary(const fs::path& home, std::string_view query) {
    return DiaryText::read(home).find(query);
}

}  // namespace diary::search
