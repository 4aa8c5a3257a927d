#include "store/undo_step.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "base/diary_error.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "store/diary_files.h"
#include "store/step_files_fake.h"
#include "support/fakes.h"
#include "support/record_fixtures.h"

namespace diary {
namespace {

using testing::rawRecord;
using testing::readFileBytes;
using testing::writeFileBytes;

const Date kMonday{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{4}};

storage::ScheduleRecord record(int i) {
    return storage::ScheduleRecord::decode(rawRecord(i));
}

// A file's content; none when there is no file.
std::optional<std::string> contentOf(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) return std::nullopt;
    return readFileBytes(file);
}

class UndoStepOnDisk : public ::testing::Test {
  protected:
    UndoStepOnDisk() {
        storage::makeWeekFolders(home.path(), kMonday);
        week = storage::weekFilePath(home.path(), kMonday);
    }

    testing::TempHome home;
    std::filesystem::path week;
    store::DiaryFiles files{home.path()};
    DiskStepFiles disk{files};
};

// A week file made empty meanwhile (a right click on the week) holds what a missing one
// does: the step still goes back and forth.
TEST_F(UndoStepOnDisk, AnEmptyFileCountsAsAMissingOne) {
    store::Changes step{files.addEntry(kMonday, record(1))};
    ASSERT_FALSE(takeBack(disk, step));
    ASSERT_FALSE(std::filesystem::exists(week));
    writeFileBytes(week, "");
    EXPECT_FALSE(takeBack(disk, step));
    EXPECT_EQ(readFileBytes(week), rawRecord(1));
}

TEST_F(UndoStepOnDisk, AFileChangedMeanwhileRefusesTheWholeStep) {
    // Two files in one step (an import into two weeks): the second was changed by a sync.
    const Date next = addDays(kMonday, 7);
    const std::filesystem::path nextWeek = storage::weekFilePath(home.path(), next);
    const store::Changes step{files.addEntry(kMonday, record(1)), files.addEntry(next, record(2))};
    storage::appendWeekRecord(nextWeek, record(3));

    store::Changes taken = step;
    const auto refused = takeBack(disk, taken);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->file, nextWeek);
    EXPECT_EQ(refused->kind, store::FileKind::Week);
    EXPECT_EQ(refused->day, next);
    EXPECT_NE(refused->what.find("20270111.dat"), std::string::npos) << refused->what;
    EXPECT_EQ(readFileBytes(week), rawRecord(1));
    EXPECT_EQ(readFileBytes(nextWeek), rawRecord(2) + rawRecord(3));
    EXPECT_EQ(taken, step);
}

// A write that fails half way through a step: what the step wrote before it is put back.
TEST(UndoStep, AFailedWritePutsBackWhatTheStepHadWrittenAlready) {
    testing::MemoryStepFiles files;
    files.files[files.wholeFileName(kMonday)] = "a0";
    const store::Change a = files.put(kMonday, "a1");
    const store::Change b = files.put(addDays(kMonday, 1), "b1");
    const store::Change added{store::FileKind::Week,
                              kMonday,
                              2,
                              std::nullopt,
                              rawRecord(2),
                              2,
                              store::digestOf(rawRecord(1) + rawRecord(2))};
    files.files[files.fileOf(added).string()] = rawRecord(1) + rawRecord(2);
    const auto start = files.files;
    // Taken back from the last: the week's record, then b, then a.
    for (int failing = 1; failing <= 3; ++failing) {
        files.files = start;
        files.puts = 0;
        files.failAtPut = failing;
        store::Changes step{a, b, added};
        EXPECT_THROW(takeBack(files, step), DiaryError) << failing;
        EXPECT_EQ(files.files, start) << failing;
        EXPECT_EQ(step, (store::Changes{a, b, added})) << failing;
    }
}

TEST(UndoStep, RefusalNamesTheFileThatChanged) {
    struct {
        store::FileKind kind;
        StepDirection direction;
        const char* what;
        const char* text;
    } cases[] = {
        {store::FileKind::Week, StepDirection::Undo, "",
         "元に戻せません。2027/01/04 からの週の予定が、この操作のあとでほかから変更されています"
         "（同期、ほかのプログラムなど）。\n何も変更していません。"},
        {store::FileKind::Memo, StepDirection::Redo,
         "「Data/2027/202701.dat1」の記録の数が変わっています。",
         "やり直せません。2027年1月のメモが、この操作のあとでほかから変更されています"
         "（同期、ほかのプログラムなど）。\n「Data/2027/202701.dat1」の記録の数が変わっています。\n"
         "何も変更していません。"},
        {store::FileKind::Holidays, StepDirection::Undo, "",
         "元に戻せません。祝日の一覧が、この操作のあとでほかから変更されています"
         "（同期、ほかのプログラムなど）。\n何も変更していません。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusalText({c.kind, kMonday, "f", c.what}, c.direction), c.text);
    }
}

TEST(UndoStep, StepNames) {
    EXPECT_EQ(entryStepName("歯医者                                  ", EntryStep::Deleted),
              "予定「歯医者」の削除");
    EXPECT_EQ(entryStepName("会議\r\n資料", EntryStep::Moved), "予定「会議  資料」の移動");
    EXPECT_EQ(entryStepName("一二三四五六七八九十", EntryStep::Added),
              "予定「一二三四五六七八九十」の追加");
    EXPECT_EQ(entryStepName("一二三四五六七八九十壱", EntryStep::Resized),
              "予定「一二三四五六七八九十…」の時間の変更");
    EXPECT_EQ(entryStepName("abc", EntryStep::Changed), "予定「abc」の変更");
    EXPECT_EQ(holidayStepName("元日      ", HolidayStep::Added), "祝日「元日」の追加");
    EXPECT_EQ(memoStepName(kMonday), "1月4日のメモの変更");
}

// Each write of the store taken back and done again as the Changes it reported: the file
// is byte for byte what it was (none where there was none), its tail of a damaged record
// included, and again what the write left.
TEST_F(UndoStepOnDisk, AStoreWriteTakenBackAndDoneAgainGivesTheExactBytes) {
    const std::filesystem::path memo = storage::memoFilePath(home.path(), 2027, 1);
    const std::filesystem::path holidays = storage::holidayFilePath(home.path());
    const std::string tail = "\x01\x02\x03";
    struct {
        const char* name;
        std::optional<std::string> weekBefore;  // none: no file
        std::function<store::Changes()> write;
    } cases[] = {
        {"add", rawRecord(1), [&] { return store::Changes{files.addEntry(kMonday, record(4))}; }},
        {"add that makes the file", std::nullopt,
         [&] { return store::Changes{files.addEntry(kMonday, record(4))}; }},
        {"add two that make the file", std::nullopt,
         [&] {
             return files.addEntries(kMonday, {record(5), record(6)});
         }},
        {"add over a damaged tail", rawRecord(1) + tail,
         [&] {
             return files.addEntries(kMonday, {record(5), record(6)});
         }},
        {"add to an empty file", "",
         [&] { return store::Changes{files.addEntry(kMonday, record(4))}; }},
        {"replace", rawRecord(1) + rawRecord(2) + tail,
         [&] { return store::Changes{files.replaceEntry(kMonday, 2, record(7))}; }},
        {"remove first", rawRecord(1) + rawRecord(2) + rawRecord(3),
         [&] { return store::Changes{files.removeEntry(kMonday, 1)}; }},
        {"remove last of a damaged file", rawRecord(1) + rawRecord(2) + tail,
         [&] { return store::Changes{files.removeEntry(kMonday, 2)}; }},
        {"remove the only one", rawRecord(1),
         [&] { return store::Changes{files.removeEntry(kMonday, 1)}; }},
        {"memo made", rawRecord(1), [&] { return store::Changes{files.setMemo(kMonday, "メモ")}; }},
        {"memo again", rawRecord(1), [&] { return store::Changes{files.setMemo(kMonday, "")}; }},
        {"memos of two days", rawRecord(1),
         [&] {
             return files.setMemos({{kMonday, "月"}, {addDays(kMonday, 1), "火"}});
         }},
        {"holiday", rawRecord(1),
         [&] {
             return store::Changes{files.addHoliday({toOleDate(kMonday), "休み"})};
         }},
        {"holiday removed", rawRecord(1), [&] { return store::Changes{files.removeHoliday(1)}; }},
    };
    // As the first start leaves it.
    writeFileBytes(holidays, "");
    for (const auto& c : cases) {
        std::filesystem::remove(week);
        if (c.weekBefore) writeFileBytes(week, *c.weekBefore);
        std::map<std::filesystem::path, std::optional<std::string>> before;
        for (const auto& f : {week, memo, holidays}) before[f] = contentOf(f);
        const store::Changes changes = c.write();
        std::map<std::filesystem::path, std::optional<std::string>> after;
        for (const auto& f : {week, memo, holidays}) after[f] = contentOf(f);
        ASSERT_NE(before, after) << c.name;

        store::Changes parts = changes;
        for (int round = 0; round < 2; ++round) {
            ASSERT_FALSE(takeBack(disk, parts)) << c.name;
            for (const auto& [file, bytes] : before)
                EXPECT_EQ(contentOf(file), bytes) << c.name << " " << file;
            ASSERT_FALSE(takeBack(disk, parts)) << c.name;
            for (const auto& [file, bytes] : after)
                EXPECT_EQ(contentOf(file), bytes) << c.name << " " << file;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(storage::weekTempPath(week)));

    // The holiday file is never removed: made by an add, it stays empty when that is undone.
    std::filesystem::remove(holidays);
    store::Changes added{files.addHoliday({toOleDate(kMonday), "休み"})};
    ASSERT_FALSE(takeBack(disk, added));
    EXPECT_EQ(contentOf(holidays), "");
    ASSERT_FALSE(takeBack(disk, added));
    EXPECT_EQ(storage::readHolidays(home.path()).size(), 1u);
}

TEST(UndoStep, ContentBeforeRefusesAChangeTheContentCannotHaveComeFrom) {
    store::Change changed{store::FileKind::Week, kMonday, 2, rawRecord(1), rawRecord(2), 2, 0};
    EXPECT_EQ(store::contentBefore(rawRecord(5) + rawRecord(2), changed),
              rawRecord(5) + rawRecord(1));
    EXPECT_THROW(store::contentBefore(rawRecord(5), changed), DiaryError);
    store::Change removed{store::FileKind::Week, kMonday, 3, rawRecord(1), std::nullopt, 1, 0};
    EXPECT_THROW(store::contentBefore(rawRecord(5), removed), DiaryError);
}

TEST(UndoStep, AWriteIsNamedByWhatItDid) {
    const auto entryBytes = [](const std::string& text) {
        storage::ScheduleRecord r = record(1);
        r.text = text;
        return r.encode();
    };
    storage::HolidayRecord holiday{toOleDate(kMonday), "元日"};
    struct {
        store::Change change;
        const char* name;
    } cases[] = {
        {{store::FileKind::Week, kMonday, 1, std::nullopt, entryBytes("会議"), 1, 0},
         "予定「会議」の追加"},
        {{store::FileKind::Week, kMonday, 1, entryBytes("会議"), entryBytes("打ち合わせ"), 1, 0},
         "予定「打ち合わせ」の変更"},
        {{store::FileKind::Week, kMonday, 1, entryBytes("会議"), std::nullopt, 0, 0},
         "予定「会議」の削除"},
        {{store::FileKind::Memo, kMonday, 1, std::nullopt, std::string(102, ' '), 1, 0},
         "1月4日のメモの変更"},
        {{store::FileKind::Holidays, {}, 1, holiday.encode(), std::nullopt, 0, 0},
         "祝日「元日」の削除"},
    };
    for (const auto& c : cases) EXPECT_EQ(stepNameOf({c.change}), c.name);
}

}  // namespace
}  // namespace diary
