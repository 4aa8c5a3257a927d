// The short date text parser on any text: a date, or error 13; a date it gives is written
// as "yyyy/MM/dd" and reads back as the same date, also through its OLE number. Then the
// date arithmetic on numbers taken from the input: makeDate gives a date of the years 100
// to 9999 or error 5, whatever its month and day numbers.

#include <cstring>

#include "base/dates.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fz = diary::fuzz;
    fz::expectOnlyDiaryErrors([&] {
        const diary::Date d = diary::parseShortDate(fz::textOf(data, size));
        const std::string text = diary::shortDateText(d);
        if (diary::parseShortDate(text) != d) fz::fault("a date does not read back from its text");
        if (diary::fromOleDate(diary::toOleDate(d)) != d)
            fz::fault("a date does not survive its OLE number");
    });
    if (size >= 3 * sizeof(int)) {
        int n[3];
        std::memcpy(n, data, sizeof n);
        fz::expectOnlyDiaryErrors([&] {
            const diary::Date d = diary::makeDate(n[0], n[1], n[2]);
            if (!d.ok() || diary::yearOf(d) < 100 || diary::yearOf(d) > 9999)
                fz::fault("makeDate gave a date outside the years 100 to 9999");
            (void)diary::addMonths(d, n[1] % 1200);
            (void)diary::mondayOf(d);
        });
    }
    return 0;
}
