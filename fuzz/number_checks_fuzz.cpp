// The number rules and the field checks on any text: answers or the diary's own errors,
// and a refusal always has its message.

#include "base/numbers.h"
#include "entry/time_field_check.h"
#include "fuzz_support.h"
#include "holidays/date_field_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fz = diary::fuzz;
    const std::string_view text = fz::textOf(data, size);
    fz::expectOnlyDiaryErrors([&] { (void)diary::toInt16(text); });
    fz::expectOnlyDiaryErrors([&] {
        if (const auto n = diary::parseNumber(text)) {
            (void)diary::plainNumberText(*n);
            (void)diary::roundToInt16(*n);
        }
    });
    fz::expectOnlyDiaryErrors([&] { (void)diary::leadingNumber(text); });
    for (auto kind : {diary::entry::TimeKind::Hour, diary::entry::TimeKind::Minute}) {
        fz::expectOnlyDiaryErrors([&] {
            const auto r = diary::entry::checkTimeField(text, kind);
            if (!r.accepted() && r.message.empty()) fz::fault("a time refusal without a message");
        });
    }
    for (const auto* rule : {&diary::holidays::kMonthRule, &diary::holidays::kDayRule,
                             &diary::holidays::kTwoDigitYearRule}) {
        fz::expectOnlyDiaryErrors([&] {
            const auto r = diary::holidays::checkDateField(text, *rule);
            if (!r.accepted && r.text != text) fz::fault("a refused date field was rewritten");
        });
    }
    return 0;
}
