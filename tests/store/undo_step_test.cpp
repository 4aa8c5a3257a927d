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

class UndoStepOnDisk : public ::testing::Test {
  protected:
    UndoStepOnDisk() {
        storage::makeWeekFolders(home.path(), kMonday);
        week = storage::weekFilePath(home.path(), kMonday);
    }
    // The change that `write` makes to the week file, as a step records it.
    FileChange changeBy(const std::function<void()>& write) {
        FileChange c{DiaryFileKind::Week, kMonday, week, currentContent(week), {}};
        write();
        c.after = currentContent(week);
        return c;
    }

    testing::TempHome home;
    std::filesystem::path week;
    store::DiaryFiles files{home.path()};
    DiskStepFiles disk{files};
};

// Each of the three writes an entry dialog makes, taken back and done again: the file is
// byte for byte what it was, the order of the records included.
TEST_F(UndoStepOnDisk, UndoAndRedoGiveTheExactBytesOfEachWrite) {
    struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
    } cases[] = {
        {"append", [](const auto& f) { storage::appendWeekRecord(f, record(9)); }},
        {"replace", [](const auto& f) { storage::replaceWeekRecord(f, 2, record(9)); }},
        {"delete first of three", [](const auto& f) { storage::deleteWeekRecord(f, 1); }},
    };
    for (const auto& c : cases) {
        writeFileBytes(week, rawRecord(1) + rawRecord(2) + rawRecord(3));
        const std::string before = readFileBytes(week);
        const FileChange change = changeBy([&] { c.write(week); });
        const std::string after = readFileBytes(week);
        ASSERT_NE(before, after) << c.name;

        StepParts parts{change};
        EXPECT_FALSE(takeBack(disk, parts)) << c.name;
        EXPECT_EQ(readFileBytes(week), before) << c.name;
        EXPECT_FALSE(takeBack(disk, parts)) << c.name;
        EXPECT_EQ(readFileBytes(week), after) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(storage::weekTempPath(week)));
}

TEST_F(UndoStepOnDisk, AFileTheStepMadeIsRemovedAgainAndMadeAgain) {
    const FileChange change = changeBy([&] { storage::appendWeekRecord(week, record(1)); });
    ASSERT_EQ(change.before, std::nullopt);
    StepParts parts{change};
    EXPECT_FALSE(takeBack(disk, parts));
    EXPECT_FALSE(std::filesystem::exists(week));
    EXPECT_FALSE(takeBack(disk, parts));
    EXPECT_EQ(readFileBytes(week), rawRecord(1));
}

// A week file made empty meanwhile (a right click on the week) holds what a missing one
// does: the step still goes back and forth.
TEST_F(UndoStepOnDisk, AnEmptyFileCountsAsAMissingOne) {
    StepParts parts{changeBy([&] { storage::appendWeekRecord(week, record(1)); })};
    ASSERT_FALSE(takeBack(disk, parts));
    writeFileBytes(week, "");
    EXPECT_FALSE(takeBack(disk, parts));
    EXPECT_EQ(readFileBytes(week), rawRecord(1));
    EXPECT_TRUE(sameContent(std::nullopt, std::string()));
    EXPECT_FALSE(sameContent(std::nullopt, rawRecord(1)));
}

TEST_F(UndoStepOnDisk, AFileChangedMeanwhileRefusesTheWholeStep) {
    // Two files in one step (an import into two weeks): the second was changed by a sync.
    const Date next = addDays(kMonday, 7);
    storage::makeWeekFolders(home.path(), next);
    const std::filesystem::path nextWeek = storage::weekFilePath(home.path(), next);
    const FileChange first = changeBy([&] { storage::appendWeekRecord(week, record(1)); });
    FileChange second{DiaryFileKind::Week, next, nextWeek, std::nullopt, rawRecord(2)};
    writeFileBytes(nextWeek, rawRecord(2) + rawRecord(3));

    StepParts parts{first, second};
    const auto refused = takeBack(disk, parts);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->file, nextWeek);
    EXPECT_EQ(parts, (StepParts{first, second}));
    EXPECT_EQ(readFileBytes(week), rawRecord(1));
    EXPECT_EQ(readFileBytes(nextWeek), rawRecord(2) + rawRecord(3));
}

// A write that fails half way through a step: what the step wrote before it is put back,
// a file put whole and a write of the store alike.
TEST(UndoStep, AFailedWritePutsBackWhatTheStepHadWrittenAlready) {
    testing::MemoryStepFiles files;
    const FileChange a{DiaryFileKind::Week, kMonday, "a", std::string("a0"), std::string("a1")};
    const FileChange b{DiaryFileKind::Memo, kMonday, "b", std::nullopt, std::string("b1")};
    store::Change added{store::FileKind::Week, kMonday, 2, std::nullopt, rawRecord(2), 2};
    added.digestAfter = store::digestOf(rawRecord(1) + rawRecord(2));
    const std::string week = files.fileOf(added).string();
    const decltype(files.files) start{
        {"a", "a1"}, {"b", "b1"}, {week, rawRecord(1) + rawRecord(2)}};
    // Taken back from the last: the week's record, then b, then a.
    for (int failing = 1; failing <= 3; ++failing) {
        files.files = start;
        files.puts = 0;
        files.failAtPut = failing;
        StepParts parts{a, b, added};
        EXPECT_THROW(takeBack(files, parts), DiaryError) << failing;
        EXPECT_EQ(files.files, start) << failing;
        EXPECT_EQ(parts, (StepParts{a, b, added})) << failing;
    }
}

TEST(UndoStep, ASecondWriteOfAFileInOneStepKeepsItsFirstContent) {
    testing::MemoryStepFiles files;
    StepParts parts;
    addPart(parts, FileChange{DiaryFileKind::Week, kMonday, "a", std::nullopt, std::string("1")},
            files);
    addPart(parts,
            FileChange{DiaryFileKind::Week, kMonday, "b", std::string("x"), std::string("y")},
            files);
    addPart(parts,
            FileChange{DiaryFileKind::Week, kMonday, "a", std::string("1"), std::string("12")},
            files);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(std::get<FileChange>(parts[0]).before, std::nullopt);
    EXPECT_EQ(std::get<FileChange>(parts[0]).after, "12");
}

// A series reports its writes through the store and then as whole files: the whole file
// takes the place of the store's writes it covers, not of those made before it.
TEST_F(UndoStepOnDisk, AFilePutWholeTakesThePlaceOfTheWritesItCovers) {
    writeFileBytes(week, rawRecord(1));
    StepParts parts;
    addPart(parts, files.addEntry(kMonday, record(2)), disk);  // the import's own
    const std::optional<std::string> seriesBefore = currentContent(week);
    addPart(parts, files.addEntry(kMonday, record(3)), disk);  // the series' occurrences
    addPart(parts, files.replaceEntry(kMonday, 1, record(4)), disk);
    addPart(parts,
            FileChange{DiaryFileKind::Week, kMonday, week, seriesBefore, currentContent(week)},
            disk);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<store::Change>(parts[0]));
    EXPECT_TRUE(std::holds_alternative<FileChange>(parts[1]));
    EXPECT_FALSE(takeBack(disk, parts));
    EXPECT_EQ(readFileBytes(week), rawRecord(1));
    EXPECT_FALSE(takeBack(disk, parts));
    EXPECT_EQ(readFileBytes(week), rawRecord(4) + rawRecord(2) + rawRecord(3));
}

TEST(UndoStep, RefusalNamesTheFileThatChanged) {
    struct {
        DiaryFileKind kind;
        StepDirection direction;
        const char* what;
        const char* text;
    } cases[] = {
        {DiaryFileKind::Week, StepDirection::Undo, "",
         "元に戻せません。2027/01/04 からの週の予定が、この操作のあとでほかから変更されています"
         "（同期、ほかのプログラムなど）。\n何も変更していません。"},
        {DiaryFileKind::Memo, StepDirection::Redo,
         "「Data/2027/202701.dat1」の記録の数が変わっています。",
         "やり直せません。2027年1月のメモが、この操作のあとでほかから変更されています"
         "（同期、ほかのプログラムなど）。\n「Data/2027/202701.dat1」の記録の数が変わっています。\n"
         "何も変更していません。"},
        {DiaryFileKind::Holidays, StepDirection::Undo, "",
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
    for (const auto& c : cases) {
        std::filesystem::remove(week);
        if (c.weekBefore) writeFileBytes(week, *c.weekBefore);
        std::map<std::filesystem::path, std::optional<std::string>> before;
        for (const auto& f : {week, memo, holidays}) before[f] = currentContent(f);
        const store::Changes changes = c.write();
        std::map<std::filesystem::path, std::optional<std::string>> after;
        for (const auto& f : {week, memo, holidays}) after[f] = currentContent(f);
        ASSERT_NE(before, after) << c.name;

        StepParts parts(changes.begin(), changes.end());
        for (int round = 0; round < 2; ++round) {
            ASSERT_FALSE(takeBack(disk, parts)) << c.name;
            for (const auto& [file, bytes] : before)
                EXPECT_EQ(currentContent(file), bytes) << c.name << " " << file;
            ASSERT_FALSE(takeBack(disk, parts)) << c.name;
            for (const auto& [file, bytes] : after)
                EXPECT_EQ(currentContent(file), bytes) << c.name << " " << file;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(storage::weekTempPath(week)));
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
