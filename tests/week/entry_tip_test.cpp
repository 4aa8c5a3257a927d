#include "week/entry_tip.h"

#include <gtest/gtest.h>

#include "week/week_geometry.h"

namespace diary::week {
namespace {

TEST(EntryTip, TimesThenTheWholeTextWithoutItsPadding) {
    struct {
        const char* name;
        int y1, y2;
        const char* text;
        const char* tip;
    } cases[] = {
        {"minutes in two digits, 24-hour", yOfTime(9, 5), yOfTime(13, 30),
         "打ち合わせ資料の準備と会議室の予約      ",
         "9:05〜13:30\n打ち合わせ資料の準備と会議室の予約"},
        {"a damaged file's heights in either order", yOfTime(15, 0), yOfTime(10, 0), "逆",
         "10:00〜15:00\n逆"},
        {"line breaks as stored by the dialogs", yOfTime(8, 0), yOfTime(8, 0), "一行目\r\n二行目  ",
         "8:00〜8:00\n一行目\n二行目"},
        {"an empty text keeps the times", yOfTime(20, 50), yOfTime(21, 0), "    ",
         "20:50〜21:00\n"},
        {"before 7:00, as it is", yOfTime(6, 30), yOfTime(7, 30), "早朝", "6:30〜7:30\n早朝"},
        {"before midnight's grid", yOfTime(0, 5), yOfTime(6, 0), "夜", "0:05〜6:00\n夜"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storage::ScheduleRecord r;
        r.x = static_cast<std::int16_t>(columnX(3));
        r.y1 = static_cast<std::int16_t>(c.y1);
        r.y2 = static_cast<std::int16_t>(c.y2);
        r.text = c.text;
        EXPECT_EQ(entryTipText(r), c.tip);
    }
}

}  // namespace
}  // namespace diary::week
