// The weekly window follows the diary's store: a write of the shown week by any writer
// other than the dialog it handed a pick to (an import, the sync, an undo) draws the
// week's entries again; a write of another week leaves the area as it is.
#include <gtest/gtest.h>

#include "store/diary_store.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

TEST(WeekFollowsStore, AWriteOfTheShownWeekDrawsItsEntriesAgainAndNoOtherWeek) {
    WeekWorld w;  // today Wednesday 31 December 2003
    WeekWindow& form = w.start();
    const Date monday = form.shownMonday();
    store::DiaryFiles& files = w.world.store.files();
    const double x = week::columnX(2) + 25;
    const double y = week::yOfTime(9, 30);
    ASSERT_EQ(w.areaPixel(x, y), QColor(Qt::white));

    files.addEntry(addDays(monday, 7), weekRecord(addDays(monday, 7), 2, 9, 0, 10, 0, 4, "next"));
    EXPECT_EQ(w.areaPixel(x, y), QColor(Qt::white)) << "another week";

    const store::Change added =
        files.addEntry(monday, weekRecord(monday, 2, 9, 0, 10, 0, 4, "会議"));
    EXPECT_EQ(w.areaPixel(x, y), QColor(255, 192, 192)) << "added";
    files.revert(added);
    EXPECT_EQ(w.areaPixel(x, y), QColor(Qt::white)) << "taken back";
}

}  // namespace
}  // namespace diary::testing
