// The store's writes: what each reports having done, its inverse, and the inverse refused
// once the file changed after it.
#include "store/diary_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/dates_errors.h"
#include "support/fakes.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

const Date kMonday = ymd(2003, 12, 29);

storage::ScheduleRecord entry(std::int16_t y1, const std::string& text) {
    return {1330, y1,   static_cast<std::int16_t>(y1 + 150),
            0.0f, text, toOleDate(ymd(2003, 12, 30))};
}

std::string bytesOf(const fs::path& file) {
    return fs::exists(file) ? readFileBytes(file) : std::string();
}

// A diary in a home of its own.
class DiaryFilesTest : public ::testing::Test {
  protected:
    fs::path weekFile() const { return storage::weekFilePath(home.path(), kMonday); }
    fs::path memoFile() const { return storage::memoFilePath(home.path(), 2003, 12); }
    fs::path holidayFile() const { return storage::holidayFilePath(home.path()); }
    // A week of two entries, a memo of the 5th, two holidays.
    void fill() {
        files.addEntries(kMonday, {entry(1350, "one"), entry(1650, "two")});
        files.setMemo(ymd(2003, 12, 5), "memo");
        files.addHoliday({toOleDate(ymd(2003, 1, 1)), "元日"});
        files.addHoliday({toOleDate(ymd(2003, 5, 5)), "こども"});
    }

    TempHome home;
    store::DiaryFiles files{home.path()};
};
class DiaryFilesWrite : public DiaryFilesTest, public ::testing::WithParamInterface<int> {};

struct WriteCase {
    const char* name;
    store::FileKind kind;
    std::function<store::Change(store::DiaryFiles&)> write;
    std::size_t place;
    bool made, removed;
};

const WriteCase kWrites[] = {
    {"entry added", store::FileKind::Week,
     [](store::DiaryFiles& f) { return f.addEntry(kMonday, entry(2550, "three")); }, 3, true,
     false},
    {"entry replaced", store::FileKind::Week,
     [](store::DiaryFiles& f) { return f.replaceEntry(kMonday, 1, entry(1950, "moved")); }, 1,
     false, false},
    {"entry removed", store::FileKind::Week,
     [](store::DiaryFiles& f) { return f.removeEntry(kMonday, 1); }, 1, false, true},
    {"memo of a day with one", store::FileKind::Memo,
     [](store::DiaryFiles& f) { return f.setMemo(ymd(2003, 12, 5), "new"); }, 1, false, false},
    {"memo of a day without", store::FileKind::Memo,
     [](store::DiaryFiles& f) { return f.setMemo(ymd(2003, 12, 6), "new"); }, 2, true, false},
    {"holiday added", store::FileKind::Holidays,
     [](store::DiaryFiles& f) {
         return f.addHoliday({toOleDate(ymd(2003, 11, 3)), "文化"});
     },
     3, true, false},
    {"holiday replaced", store::FileKind::Holidays,
     [](store::DiaryFiles& f) {
         return f.replaceHoliday(2, {toOleDate(ymd(2003, 11, 3)), "文化"});
     },
     2, false, false},
    {"holiday removed", store::FileKind::Holidays,
     [](store::DiaryFiles& f) { return f.removeHoliday(1); }, 1, false, true},
};

// Each write reports its file, the record's place and its bytes before and after, as the
// file shows them, and the file it left; its inverse puts the file back byte for byte, and
// the inverse of the inverse does the write again.
TEST_P(DiaryFilesWrite, ReportsWhatItDidAndItsInverseUndoesItByteForByte) {
    {
        const WriteCase& c = kWrites[GetParam()];
        fill();
        store::Change where;
        where.file = c.kind;
        where.date = c.kind == store::FileKind::Memo ? ymd(2003, 12, 1) : kMonday;
        const fs::path file = files.fileOf(where);
        const std::string before = bytesOf(file);
        const std::size_t size = store::recordSize(c.kind);

        const store::Change change = c.write(files);
        const std::string after = bytesOf(file);
        EXPECT_EQ(change.file, c.kind) << c.name;
        EXPECT_EQ(change.place, c.place) << c.name;
        EXPECT_EQ(change.made(), c.made) << c.name;
        EXPECT_EQ(change.removed(), c.removed) << c.name;
        if (!c.made) {
            EXPECT_EQ(change.before, before.substr((c.place - 1) * size, size)) << c.name;
        }
        if (!c.removed) {
            EXPECT_EQ(change.after, after.substr((c.place - 1) * size, size)) << c.name;
        }
        EXPECT_EQ(change.countAfter, after.size() / size) << c.name;
        EXPECT_EQ(change.digestAfter, store::digestOf(after)) << c.name;
        EXPECT_EQ(files.changedSince(change), std::nullopt) << c.name;

        const store::Change inverse = files.revert(change);
        EXPECT_EQ(bytesOf(file), before) << c.name;
        EXPECT_EQ(inverse.before, change.after) << c.name;
        EXPECT_EQ(inverse.after, change.before) << c.name;
        EXPECT_EQ(inverse.place, change.place) << c.name;
        files.revert(inverse);
        EXPECT_EQ(bytesOf(file), after) << c.name;
        EXPECT_FALSE(fs::exists(storage::weekTempPath(file))) << c.name;
    }
}
INSTANTIATE_TEST_SUITE_P(Each, DiaryFilesWrite,
                         ::testing::Range(0, static_cast<int>(std::size(kWrites))),
                         [](const auto& param) {
                             std::string name = kWrites[param.param].name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// A removed record goes back between the records around it, not at the end.
TEST_F(DiaryFilesTest, ARemovedRecordIsPutBackAtItsPlace) {
    files.addEntries(kMonday, {entry(1350, "one"), entry(1650, "two"), entry(1950, "three")});
    const std::string before = bytesOf(weekFile());
    const store::Change removed = files.removeEntry(kMonday, 2);
    EXPECT_EQ(bytesOf(weekFile()), before.substr(0, 58) + before.substr(116));
    files.revert(removed);
    EXPECT_EQ(bytesOf(weekFile()), before);
}

// A batch is one write with one Change per record; reverted from its last to its first,
// the file is back as it was.
TEST_F(DiaryFilesTest, ABatchReportsEachRecordAndRevertsFromItsLast) {
    fill();
    const std::string week = bytesOf(weekFile());
    const std::string memo = bytesOf(memoFile());
    const store::Changes entries =
        files.addEntries(kMonday, {entry(2250, "a"), entry(2550, "b"), entry(2850, "c")});
    ASSERT_EQ(entries.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(entries[k].place, 3 + k);
    EXPECT_EQ(entries.back().digestAfter, store::digestOf(bytesOf(weekFile())));
    const store::Changes memos = files.setMemos(
        {{ymd(2003, 12, 7), "seven"}, {ymd(2003, 12, 5), "five"}, {ymd(2003, 12, 7), "again"}});
    ASSERT_EQ(memos.size(), 3u);
    EXPECT_EQ(memos[0].place, 2u);
    EXPECT_TRUE(memos[0].made());
    EXPECT_EQ(memos[1].place, 1u);
    EXPECT_EQ(memos[2].place, 2u);
    EXPECT_EQ(memos[2].before, memos[0].after);
    for (auto c = memos.rbegin(); c != memos.rend(); ++c) files.revert(*c);
    for (auto c = entries.rbegin(); c != entries.rend(); ++c) files.revert(*c);
    EXPECT_EQ(bytesOf(weekFile()), week);
    EXPECT_EQ(bytesOf(memoFile()), memo);
    // Out of order, the earlier change no longer finds the file it left.
    const store::Changes again = files.addEntries(kMonday, {entry(2250, "a"), entry(2550, "b")});
    EXPECT_THROW(files.revert(again.front()), store::ChangedMeanwhile);
}

// The inverse is refused, writing nothing, once another write changed the file after it;
// the refusal names the file and what differs.
TEST(DiaryFilesRefusal, TheInverseIsRefusedOnceTheFileChangedAfterTheWrite) {
    const struct {
        const char* name;
        std::function<void(store::DiaryFiles&)> later;
        const char* says;
    } cases[] = {
        {"a record added", [](store::DiaryFiles& f) { f.addEntry(kMonday, entry(2550, "later")); },
         "「Data/2003/20031229.dat」の記録の数が 2 件から 3 件に変わっています。"},
        {"the record written over",
         [](store::DiaryFiles& f) { f.replaceEntry(kMonday, 2, entry(2550, "later")); },
         "「Data/2003/20031229.dat」の 2 番目の記録が変わっています。"},
        {"another record written over",
         [](store::DiaryFiles& f) { f.replaceEntry(kMonday, 1, entry(2550, "later")); },
         "「Data/2003/20031229.dat」のほかの記録が変わっています。"},
    };
    for (const auto& c : cases) {
        TempHome home;
        store::DiaryFiles files{home.path()};
        files.addEntry(kMonday, entry(1350, "one"));
        const store::Change change = files.addEntry(kMonday, entry(2250, "mine"));
        c.later(files);
        const fs::path file = storage::weekFilePath(home.path(), kMonday);
        const std::string now = bytesOf(file);
        EXPECT_EQ(files.changedSince(change), c.says) << c.name;
        try {
            files.revert(change);
            ADD_FAILURE() << c.name << ": reverted";
        } catch (const store::ChangedMeanwhile& e) {
            EXPECT_EQ(e.number(), err::PathFileAccess) << c.name;
            EXPECT_EQ(e.description(), c.says) << c.name;
        }
        EXPECT_EQ(bytesOf(file), now) << c.name;
    }
}

// A whole file put back (as an undo that kept whole files does) is one Change of place 0
// with the whole contents; reverting it puts the former file back, or none.
TEST_F(DiaryFilesTest, AWholeFilePutIsOneChangeThatRevertsToTheFormerFile) {
    fill();
    const std::string before = bytesOf(weekFile());
    const std::string one = entry(2250, "only").encode();
    const store::Change put = files.putFile(store::FileKind::Week, kMonday, one);
    EXPECT_EQ(bytesOf(weekFile()), one);
    EXPECT_EQ(put.place, 0u);
    EXPECT_EQ(put.before, before);
    EXPECT_EQ(put.after, one);
    EXPECT_EQ(put.countAfter, 1u);
    files.revert(put);
    EXPECT_EQ(bytesOf(weekFile()), before);

    const fs::path nextWeek = storage::weekFilePath(home.path(), addDays(kMonday, 7));
    const store::Change made = files.putFile(store::FileKind::Week, addDays(kMonday, 7), one);
    EXPECT_EQ(made.before, std::nullopt);
    files.revert(made);
    EXPECT_FALSE(fs::exists(nextWeek));
    EXPECT_FALSE(fs::exists(storage::weekTempPath(weekFile())));
}

// The listener hears of each successful write once, with all its Changes, and of a
// refused write nothing; a refused write changes no file.
TEST_F(DiaryFilesTest, TheListenerHearsEachWriteOnceAndNothingOfARefusedOne) {
    std::vector<store::Changes> heard;
    files.setListener([&](const store::Changes& c) { heard.push_back(c); });
    const store::Changes batch = files.addEntries(kMonday, {entry(1350, "a"), entry(1650, "b")});
    const store::Change memo = files.setMemo(ymd(2003, 12, 5), "memo");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], batch);
    EXPECT_EQ(heard[1], store::Changes{memo});

    const std::string week = bytesOf(weekFile());
    const std::string holidays = bytesOf(holidayFile());
    const struct {
        const char* name;
        std::function<void()> write;
    } refused[] = {
        {"replace of a record not there",
         [&] { files.replaceEntry(kMonday, 3, entry(1950, "x")); }},
        {"remove of a record not there", [&] { files.removeEntry(kMonday, 0); }},
        {"holiday replaced past the end", [&] { files.replaceHoliday(1, {}); }},
        {"holiday removed past the end", [&] { files.removeHoliday(1); }},
        {"memos of two months",
         [&] {
             files.setMemos({{ymd(2003, 12, 5), "a"}, {ymd(2004, 1, 5), "b"}});
         }},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(errorNumberOf(c.write), err::InvalidArgument) << c.name;
        EXPECT_EQ(bytesOf(weekFile()), week) << c.name;
    }
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(bytesOf(storage::memoFilePath(home.path(), 2004, 1)), "");
}

}  // namespace
}  // namespace diary::testing
