// The three record decoders on any bytes. Each gives a record (or error 5 for too few
// bytes), and what it gives encodes to a whole record that decodes and encodes again to the
// same bytes: a record read and written back never drifts.

#include "fuzz_support.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"

namespace {

template <class Record>
void checkDecoder(std::string_view bytes) {
    diary::fuzz::expectOnlyDiaryErrors([&] {
        const Record first = Record::decode(bytes);
        if (bytes.size() < Record::kSize) diary::fuzz::fault("a short record was decoded");
        const std::string once = first.encode();
        if (once.size() != Record::kSize)
            diary::fuzz::fault("an encoded record has the wrong size");
        if (Record::decode(once).encode() != once)
            diary::fuzz::fault("a record drifts when written back");
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = diary::fuzz::textOf(data, size);
    checkDecoder<diary::storage::ScheduleRecord>(bytes);
    checkDecoder<diary::storage::HolidayRecord>(bytes);
    checkDecoder<diary::storage::MemoRecord>(bytes);
    return 0;
}
