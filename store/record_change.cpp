/*
 * Gives record sizes and file digests, and rebuilds a file's content before a write from its
 * content after it. contentBefore works in whole records and uses recordSize to turn a place
 * counted from 1 into a byte offset.
 */
#include "store/record_change.h"

#include "base/diary_error.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"

namespace diary::store {

std::size_t recordSize(FileKind file) {
    switch (file) {
        case FileKind::Week:
            return storage::ScheduleRecord::kSize;
        case FileKind::Memo:
            return storage::MemoRecord::kSize;
        case FileKind::Holidays:
            break;
        case FileKind::Series:
            return 1;
    }
    return storage::HolidayRecord::kSize;
}

void Digest::add(std::string_view bytes) {
    for (const char c : bytes) {
        value_ ^= static_cast<unsigned char>(c);
        value_ *= 1099511628211ull;
    }
}

std::uint64_t digestOf(std::string_view bytes) {
    Digest d;
    d.add(bytes);
    return d.value();
}

std::string contentBefore(std::string_view after, const Change& change) {
    if (change.place == 0) return change.before.value_or(std::string());
    const std::size_t size = recordSize(change.file);
    // Cuts a partial last record: 120 bytes of a week file leave 116, two records. Place 3 then
    // starts at 116, which a removal may refill by inserting at the end, while the other cases
    // need a whole record there.
    std::string records(after.substr(0, after.size() / size * size));
    const std::size_t at = (change.place - 1) * size;
    if (change.removed()) {
        if (at > records.size() || !change.before) throw DiaryError(err::InvalidArgument);
        records.insert(at, *change.before);
    } else if (at + size > records.size()) {
        throw DiaryError(err::InvalidArgument);
    } else if (change.made()) {
        records.erase(at, size);
    } else {
        records.replace(at, size, *change.before);
    }
    return records + change.tailBefore;
}

}  // namespace diary::store
