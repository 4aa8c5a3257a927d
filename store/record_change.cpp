#include "store/record_change.h"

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

}  // namespace diary::store
