// The store rules behind the entry dialog: what each writes to the week's file, what it
// reports having written, and that a refused one changes no file.
#include "entry/entry_edit.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/line_breaks.h"
#include "support/dates_errors.h"
#include "support/fakes.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

// The week of Monday 29 December 2003, Data/2003/20031229.dat.
const Date kMonday = ymd(2003, 12, 29);

// A span picked on Tuesday from 9:00 to 10:30, and the fields it opens with.
const PickedEntry kSpan{kMonday, 1330, 1650, 2100, std::nullopt, 0, ""};
const entry::EntryFields kRedMeeting{"9", "00", "10", "30", 4.0f, "会議"};

// A black entry of Tuesday 30 December.
storage::ScheduleRecord tuesday(std::int16_t y1, std::int16_t y2, const char* text) {
    return {1330, y1, y2, 0.0f, text, toOleDate(ymd(2003, 12, 30))};
}

class EntryEdit : public ::testing::Test {
  protected:
    fs::path weekFile() const { return storage::weekFilePath(home.path(), kMonday); }
    std::string bytes() const { return readFileBytes(weekFile()); }
    // The file holds "one" 8:00-8:30, "two" 9:00-10:00, "three" 12:00-13:00.
    void storeThree() {
        storage::makeWeekFolders(home.path(), kMonday);
        for (const auto& r : {tuesday(1350, 1500, "one"), tuesday(1650, 1950, "two"),
                              tuesday(2550, 2850, "three")}) {
            storage::appendWeekRecord(weekFile(), r);
        }
    }
    PickedEntry second() const { return {kMonday, 1330, 1650, 1950, 2, 0.0f, "two"}; }
    static storage::ScheduleRecord after(const store::Change& c) {
        return storage::ScheduleRecord::decode(c.after.value());
    }

    TempHome home;
    store::DiaryFiles files{home.path()};
};

TEST_F(EntryEdit, StoreAppendsTheRecordMakingTheFolders) {
    const store::Change s = entry::storeNewEntry(files, kSpan, kRedMeeting);
    // x 1330, y1 1650, y2 2100, colour 4.0, "会議" padded to 40 bytes, 30 Dec 2003.
    EXPECT_EQ(bytes(), hexBytes("32 05  72 06  34 08  00 00 80 40"
                                "89 EF 8B 63 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
                                "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
                                "00 00 00 00 20 8C E2 40"));
    EXPECT_EQ(s.after, bytes());
    EXPECT_EQ(s.before, std::nullopt);
    EXPECT_EQ(s.place, 1u);
    EXPECT_EQ(s.date, kMonday);
}

// The record takes the typed times, the later as its bottom; the day is the column's day
// of the picked week.
TEST_F(EntryEdit, StoreTakesTheTypedTimesInOrderAndThePickedColumnsDay) {
    const PickedEntry sunday{kMonday, 6330, 1650, 1950, std::nullopt, 0, ""};
    const storage::ScheduleRecord r =
        after(entry::storeNewEntry(files, sunday, {"15", "00", "13", "20", 1.0f, ""}));
    EXPECT_EQ(r.y1, 1050 + 300 * 6 + 5 * 20);
    EXPECT_EQ(r.y2, 1050 + 300 * 8);
    EXPECT_EQ(r.date, toOleDate(ymd(2004, 1, 4)));
}

TEST_F(EntryEdit, ChangeRewritesOnlyItsRecord) {
    storeThree();
    const std::string before = bytes();
    const store::Change s =
        entry::changeEntry(files, second(), {"11", "00", "11", "30", 1.0f, "moved"});
    const std::string now = bytes();
    ASSERT_EQ(now.size(), before.size());
    EXPECT_EQ(now.substr(0, 58), before.substr(0, 58));
    EXPECT_EQ(now.substr(116), before.substr(116));
    EXPECT_EQ(now.substr(58, 58), s.after);
    EXPECT_EQ(before.substr(58, 58), s.before);
    EXPECT_EQ(s.place, 2u);
    // Read back, the text keeps the blanks that pad it to 40 bytes.
    EXPECT_EQ(after(s),
              (storage::ScheduleRecord{1330, 2250, 2400, 1.0f, "moved" + std::string(35, ' '),
                                       toOleDate(ymd(2003, 12, 30))}));
}

TEST_F(EntryEdit, DeleteRemovesOnlyItsRecord) {
    storeThree();
    const std::string before = bytes();
    const store::Change s = entry::deleteEntry(files, second());
    EXPECT_EQ(bytes(), before.substr(0, 58) + before.substr(116));
    EXPECT_EQ(s.before, before.substr(58, 58));
    EXPECT_EQ(s.after, std::nullopt);
    EXPECT_EQ(s.place, 2u);
    EXPECT_FALSE(fs::exists(storage::weekTempPath(weekFile())));
}

// A line break typed into the text box (a bare LF in Qt) is stored as CR LF, the break of
// the Windows program's text boxes; a text read back with CR LF keeps it when stored again.
TEST_F(EntryEdit, LineBreaksAreStoredAsCrLf) {
    const struct {
        const char* name;
        const char* text;
        const char* stored;
    } cases[] = {
        {"typed break", "歯医者\n10時", "歯医者\r\n10時"},
        {"read back", "a\r\nb", "a\r\nb"},
        {"two breaks and one at each end", "\na\n\nb\n", "\r\na\r\n\r\nb\r\n"},
        {"a carriage return alone stays", "a\rb", "a\rb"},
        {"no break", "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withCrLfBreaks(c.text), c.stored) << c.name;
    }
    entry::EntryFields typed = kRedMeeting;
    typed.text = "a\nb";
    EXPECT_EQ(after(entry::storeNewEntry(files, kSpan, typed)).text.substr(0, 4), "a\r\nb");
    EXPECT_EQ(bytes().substr(10, 5), "a\r\nb ");
}

// A refused operation reports its error number and leaves every file as it was: the
// record is made before anything is written.
TEST_F(EntryEdit, ARefusedOperationChangesNoFile) {
    storeThree();
    const std::string before = bytes();
    entry::EntryFields overflow = kRedMeeting;
    overflow.startHour = "120";  // y = 34950, beyond 16 bits
    PickedEntry notAColumn = second();
    notAColumn.x = 7330;
    const struct {
        const char* name;
        int error;
        std::function<void()> run;
    } cases[] = {
        {"store: a height beyond 16 bits", 6,
         [&] { entry::storeNewEntry(files, kSpan, overflow); }},
        {"change: a height beyond 16 bits", 6,
         [&] { entry::changeEntry(files, second(), overflow); }},
        {"change: no column", 9, [&] { entry::changeEntry(files, notAColumn, kRedMeeting); }},
        {"store given a stored entry", 5,
         [&] { entry::storeNewEntry(files, second(), kRedMeeting); }},
        {"change given a new span", 5, [&] { entry::changeEntry(files, kSpan, kRedMeeting); }},
        {"delete given a new span", 5, [&] { entry::deleteEntry(files, kSpan); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorNumberOf(c.run), c.error) << c.name;
        EXPECT_EQ(bytes(), before) << c.name;
        EXPECT_FALSE(fs::exists(storage::weekTempPath(weekFile()))) << c.name;
    }
    // A store refused in a week without a file makes none.
    const PickedEntry nextWeek{ymd(2004, 1, 5), 1330, 1650, 2100, std::nullopt, 0, ""};
    EXPECT_EQ(errorNumberOf([&] { entry::storeNewEntry(files, nextWeek, overflow); }), 6);
    EXPECT_FALSE(fs::exists(storage::weekFilePath(home.path(), nextWeek.monday)));
}

}  // namespace
}  // namespace diary::testing
