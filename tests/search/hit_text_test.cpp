#include "search/hit_text.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"

namespace diary::search {
namespace {

using testing::ymd;

Hit entryHit(Date date, week::TimeOfDay start, week::TimeOfDay end, std::string text) {
    Hit h;
    h.kind = HitKind::Entry;
    h.date = date;
    h.start = start;
    h.end = end;
    h.text = std::move(text);
    return h;
}

TEST(HitText, DateWithItsWeekday) {
    const struct {
        Date date;
        const char* text;
    } cases[] = {
        {ymd(2004, 1, 1), "2004/01/01(木)"},   {ymd(2004, 1, 4), "2004/01/04(日)"},
        {ymd(2004, 1, 5), "2004/01/05(月)"},   {ymd(2000, 2, 29), "2000/02/29(火)"},
        {ymd(1999, 12, 25), "1999/12/25(土)"},
    };
    for (const auto& c : cases) EXPECT_EQ(hitDateText(entryHit(c.date, {}, {}, "")), c.text);
}

TEST(HitText, SpanOfAnEntryAndTheWordForAMemo) {
    EXPECT_EQ(hitTimeText(entryHit(ymd(2004, 1, 1), {9, 0}, {10, 5}, "")), "9:00～10:05");
    EXPECT_EQ(hitTimeText(entryHit(ymd(2004, 1, 1), {21, 30}, {23, 59}, "")), "21:30～23:59");
    Hit memo;
    memo.kind = HitKind::Memo;
    memo.date = ymd(2004, 1, 1);
    EXPECT_EQ(hitTimeText(memo), "メモ");
}

TEST(HitText, LineBreaksBecomeOneBlankEach) {
    Hit memo;
    memo.kind = HitKind::Memo;
    memo.text = "歯医者\r\n10時\n持ち物\r保険証\r\n\r\n";
    EXPECT_EQ(hitLineText(memo), "歯医者 10時 持ち物 保険証  ");
}

}  // namespace
}  // namespace diary::search
