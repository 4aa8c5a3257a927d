// What the week shows over a pick once its dialog wrote it: the white wipe of the pick's
// place, as wide as the dialog's action wants, then the entry as stored.
#include "week/picked_redraw.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"

namespace diary::testing {
namespace {

const Date kMonday = ymd(2003, 12, 29);
// A span picked on Tuesday from 9:00 to 10:30, and a stored entry of 9:00 to 10:00.
const PickedEntry kSpan{kMonday, 1330, 1650, 2100, std::nullopt, 0, ""};
const PickedEntry kStored{kMonday, 1330, 1650, 1950, 2, 0, "two"};

// The entry stored at 11:00 to 11:30, red.
const storage::ScheduleRecord kMoved{1330, 2250, 2400, 4.0f, "moved", toOleDate(ymd(2003, 12, 30))};

store::Change change(std::optional<std::string> before, std::optional<std::string> after) {
    store::Change c;
    c.date = kMonday;
    c.place = 2;
    c.before = std::move(before);
    c.after = std::move(after);
    return c;
}

TEST(PickedRedraw, TheWipeCoversThePickAsWideAsTheActionThenTheStoredEntry) {
    const std::string old = storage::ScheduleRecord{1330, 1650, 1950, 0.0f, "two", 0}.encode();
    const struct {
        const char* name;
        week::DrawList ops;
        double y2, width;
        bool drawn;
    } cases[] = {
        // Over the picked span, whatever times were typed.
        {"a new entry stored",
         week::pickedEntryWrittenOps(kSpan, change(std::nullopt, kMoved.encode())), 2100, 700,
         true},
        // Over the entry's former place.
        {"an entry changed", week::pickedEntryWrittenOps(kStored, change(old, kMoved.encode())),
         1950, 700, true},
        {"an entry deleted", week::pickedEntryWrittenOps(kStored, change(old, std::nullopt)), 1950,
         800, false},
        // The end box and the start mark inside the span only.
        {"a new span cancelled", week::pickCancelledOps(kSpan), 2100, 50, false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.ops.empty()) << c.name;
        EXPECT_EQ(c.ops.front(), week::filledBoxOp(1330, 1650, 1330 + c.width, c.y2, kWhite))
            << c.name;
        week::DrawList rest(c.ops.begin() + 1, c.ops.end());
        EXPECT_EQ(rest, c.drawn ? week::entryOps(storage::ScheduleRecord::decode(kMoved.encode()))
                                : week::DrawList{})
            << c.name;
    }
}

}  // namespace
}  // namespace diary::testing
