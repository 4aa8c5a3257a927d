#include "search/diary_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "search/stored_spellings.h"
#include "search/text_fold.h"
#include "storage/memo_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::search {
namespace {

namespace fs = std::filesystem;
using storage::MemoRecord;
using storage::ScheduleRecord;
using testing::hexBytes;
using testing::TempHome;
using testing::writeFileBytes;
using testing::ymd;

// An entry on day d (1 = Monday) of the week, from h1:m1 to h2:m2.
ScheduleRecord entry(int d, int h1, int m1, int h2, int m2, const std::string& text) {
    ScheduleRecord r;
    r.x = static_cast<std::int16_t>(week::columnX(d));
    r.y1 = static_cast<std::int16_t>(week::yOfTime(h1, m1));
    r.y2 = static_cast<std::int16_t>(week::yOfTime(h2, m2));
    r.text = text;
    return r;
}

class DiarySearchTest : public ::testing::Test {
  protected:
    void addEntries(Date monday, const std::vector<ScheduleRecord>& records) {
        storage::makeWeekFolders(home.path(), monday);
        for (const auto& r : records)
            storage::appendWeekRecord(storage::weekFilePath(home.path(), monday), r);
    }
    void addMemo(int year, int month, int day, const std::string& text) {
        storage::makeMemoFolders(home.path(), year);
        storage::appendMemo(storage::memoFilePath(home.path(), year, month),
                            MemoRecord{static_cast<std::int16_t>(day), text});
    }
    fs::path data(const std::string& relative) const { return home.path() / "Data" / relative; }

    TempHome home;
};

// What a hit says, in one line, so that a whole result list compares at once.
std::string describe(const Hit& h) {
    std::string s = shortDateText(h.date);
    if (h.kind == HitKind::Entry) {
        s += " " + std::to_string(h.start.hour) + ":" + std::to_string(h.start.minute) + "-" +
             std::to_string(h.end.hour) + ":" + std::to_string(h.end.minute);
    } else {
        s += " memo";
    }
    return s + " " + h.text;
}

std::vector<std::string> describeAll(const std::vector<Hit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(describe(h));
    return out;
}

TEST_F(DiarySearchTest, HitsComeNewestFirstAcrossWeeksYearsAndMemos) {
    // Added out of order on purpose: file order, folder order and record order must not
    // decide the order of the list.
    addEntries(
        ymd(2003, 12, 29),
        {entry(1, 9, 0, 10, 0, "歯医者 月曜"), entry(4, 15, 30, 16, 0, "歯医者 木曜午後"),
         entry(4, 9, 0, 9, 30, "歯医者 木曜朝"), entry(4, 15, 30, 17, 0, "歯医者 木曜午後2")});
    addEntries(ymd(1999, 12, 27), {entry(7, 8, 0, 8, 30, "歯医者 2000年の日曜")});
    addEntries(ymd(2004, 1, 5), {entry(2, 10, 0, 11, 0, "ハイシャ")});
    addMemo(2004, 1, 1, "歯医者の電話");
    addMemo(2003, 12, 29, "歯医者 メモ");
    addEntries(ymd(2004, 1, 12), {entry(1, 10, 0, 11, 0, "散髪")});

    EXPECT_EQ(describeAll(searchDiary(home.path(), "はいしゃ")),
              (std::vector<std::string>{"2004/01/06 10:0-11:0 ハイシャ"}));
    EXPECT_EQ(describeAll(searchDiary(home.path(), "歯医者")),
              (std::vector<std::string>{
                  "2004/01/01 15:30-17:0 歯医者 木曜午後2",  // same start: added last first
                  "2004/01/01 15:30-16:0 歯医者 木曜午後", "2004/01/01 9:0-9:30 歯医者 木曜朝",
                  "2004/01/01 memo 歯医者の電話",  // the day's memo after its entries
                  "2003/12/29 9:0-10:0 歯医者 月曜", "2003/12/29 memo 歯医者 メモ",
                  "2000/01/02 8:0-8:30 歯医者 2000年の日曜",  // year folder 1999, day in 2000
              }));
}

TEST_F(DiarySearchTest, AnEntryHitCarriesItsWeekRecordAndBlock) {
    addEntries(ymd(2003, 12, 29),
               {entry(3, 10, 0, 11, 0, "会議"), entry(6, 7, 10, 22, 45, "ＡＢＣ商事 打合せ")});
    const auto hits = searchDiary(home.path(), "abc 打合せ");
    ASSERT_EQ(hits.size(), 1u);
    const Hit& h = hits[0];
    EXPECT_EQ(h.kind, HitKind::Entry);
    EXPECT_EQ(h.date, ymd(2004, 1, 3));  // column 6 = Saturday
    EXPECT_EQ(h.week, ymd(2003, 12, 29));
    EXPECT_EQ(h.record, 2u);
    EXPECT_EQ(h.x, 5330);
    EXPECT_EQ(h.y1, 1100);
    EXPECT_EQ(h.y2, 5775);
    EXPECT_EQ(h.start, (week::TimeOfDay{7, 10}));
    EXPECT_EQ(h.end, (week::TimeOfDay{22, 45}));
    EXPECT_EQ(h.text, "ＡＢＣ商事 打合せ");  // as stored, without the field's blanks
}

TEST_F(DiarySearchTest, TimesReadAsTheyWereTypedAlsoBeforeSeven) {
    addEntries(ymd(2003, 12, 29),
               {entry(1, 6, 30, 7, 5, "早朝 ジョギング"), entry(2, 0, 0, 23, 55, "早朝 終日")});
    EXPECT_EQ(describeAll(searchDiary(home.path(), "早朝")),
              (std::vector<std::string>{"2003/12/30 0:0-23:55 早朝 終日",
                                        "2003/12/29 6:30-7:5 早朝 ジョギング"}));
}

TEST_F(DiarySearchTest, MemosAsTheMonthWindowShowsThem) {
    addMemo(2004, 4, 5, "旧い 歯医者");
    addMemo(2004, 4, 6, "歯医者 六日");
    addMemo(2004, 4, 5, "新しい 歯医者");     // the later record of day 5 is the one shown
    addMemo(2004, 4, 31, "歯医者 三十一日");  // April has no 31st
    addMemo(2004, 4, 0, "歯医者 零日");
    addMemo(2004, 2, 29, "歯医者\r\n閏日");
    const auto hits = searchDiary(home.path(), "歯医者");
    EXPECT_EQ(describeAll(hits), (std::vector<std::string>{
                                     "2004/04/06 memo 歯医者 六日",
                                     "2004/04/05 memo 新しい 歯医者",
                                     "2004/02/29 memo 歯医者\r\n閏日",
                                 }));
    EXPECT_EQ(hits[1].record, 3u);
    EXPECT_TRUE(searchDiary(home.path(), "旧い").empty());
}

TEST_F(DiarySearchTest, DamagedFilesAreReadAsFarAsTheyGo) {
    const Date monday = ymd(2003, 12, 29);
    addEntries(monday, {entry(1, 9, 0, 10, 0, "歯医者 まるごと")});
    // A partial record at the end: the whole record before it still counts.
    const fs::path week = storage::weekFilePath(home.path(), monday);
    writeFileBytes(week, testing::readFileBytes(week) + std::string(30, 'x'));
    // A text that is no code page 932 ("歯" then a lone lead byte) reads with "?".
    ScheduleRecord broken = entry(2, 9, 0, 10, 0, "");
    std::string bytes = broken.encode();
    bytes.replace(10, 3, hexBytes("8E 95 81"));
    bytes.replace(13, 1, "\x01");
    storage::makeWeekFolders(home.path(), ymd(2004, 1, 5));
    writeFileBytes(storage::weekFilePath(home.path(), ymd(2004, 1, 5)), bytes);
    // An x outside the columns: the entry stays in its week, on the Monday.
    addEntries(ymd(2004, 1, 12), {[] {
                   auto r = entry(1, 9, 0, 10, 0, "歯医者 はみ出し");
                   r.x = 9000;
                   return r;
               }()});
    // A week "file" that cannot be read at all, and a memo file of only a partial record.
    fs::create_directories(data("2005/20050103.dat"));
    fs::create_directories(data("2006"));
    writeFileBytes(data("2006/200601.dat1"), hexBytes("01 00") + "歯医者");

    EXPECT_EQ(describeAll(searchDiary(home.path(), "歯医者")),
              (std::vector<std::string>{"2004/01/12 9:0-10:0 歯医者 はみ出し",
                                        "2003/12/29 9:0-10:0 歯医者 まるごと"}));
    const auto broken_hits = searchDiary(home.path(), "歯?");
    ASSERT_EQ(broken_hits.size(), 1u);
    EXPECT_EQ(broken_hits[0].date, ymd(2004, 1, 6));
}

TEST_F(DiarySearchTest, OnlyFilesThatTheWindowsWouldShowAreRead) {
    addEntries(ymd(2003, 12, 29), {entry(1, 9, 0, 10, 0, "本物")});
    addMemo(2003, 12, 1, "本物");
    const std::string record = entry(1, 9, 0, 10, 0, "偽物").encode();
    const std::string memo = MemoRecord{1, "偽物"}.encode();
    const struct {
        const char* path;
        const std::string& bytes;
    } strays[] = {
        {"2003/20031230.dat", record},                                // named after a Tuesday
        {"2004/20031229.dat", record},                                // in another year's folder
        {"2003/20031229.dat2", record},                               // a delete's temporary file
        {"2003/2003122.dat", record},                                 // name too short
        {"2003/20031329.dat", record},                                // no such month
        {"02003/020031229.dat", record},                              // year with a leading zero
        {"2003/200313.dat1", memo},                                   // no such month
        {"2003/200300.dat1", memo},      {"2004/200312.dat1", memo},  // in another year's folder
        {"2003/200312.dat", memo},       {"20031229.dat", record},    // outside the year folders
    };
    for (const auto& s : strays) {
        fs::create_directories(data(s.path).parent_path());
        writeFileBytes(data(s.path), s.bytes);
    }
    EXPECT_EQ(describeAll(searchDiary(home.path(), "物")),
              (std::vector<std::string>{"2003/12/29 9:0-10:0 本物", "2003/12/01 memo 本物"}));
}

TEST_F(DiarySearchTest, AHomeWithoutDataFindsNothingAndMakesNothing) {
    EXPECT_TRUE(searchDiary(home.path(), "何か").empty());
    EXPECT_FALSE(fs::exists(home.path() / "Data"));
    EXPECT_TRUE(searchDiary(home.path() / "missing", "何か").empty());
}

// A query reaches every spelling of its words in the files, although only the texts whose
// bytes can hold them are decoded: half-width kana with their marks, a mark after a
// full-width kana, full-width Latin, the two tildes, bytes that do not decode. A second
// query of the same read finds the texts that the first decoded and those it left alone.
TEST_F(DiarySearchTest, EverySpellingIsFoundAlthoughOnlyPossibleTextsAreDecoded) {
    addEntries(ymd(2003, 12, 29),
               {entry(1, 9, 0, 10, 0, "ｶﾞｲﾄﾞ ﾂｱｰ"), entry(2, 9, 0, 10, 0, "かﾞいど"),
                entry(3, 9, 0, 10, 0, "ＡＢＣ 会議"), entry(4, 9, 0, 10, 0, "～旅行"),
                entry(5, 9, 0, 10, 0, "ﾊﾟｰﾃｨｰ")});
    const DiaryText diary = DiaryText::read(home.path());
    const auto days = [&](std::string_view query) {
        std::vector<int> out;
        for (const Hit& h : diary.find(query)) out.push_back(dayOf(h.date));
        return out;
    };
    EXPECT_EQ(days("がいど"), (std::vector<int>{30, 29}));
    EXPECT_EQ(days("ガイド つあー"), (std::vector<int>{29}));
    EXPECT_EQ(days("abc"), (std::vector<int>{31}));
    EXPECT_EQ(days("〜"), (std::vector<int>{1}));
    EXPECT_EQ(days("ぱーてぃー"), (std::vector<int>{2}));
    EXPECT_EQ(days("会議 Ａｂｃ"), (std::vector<int>{31}));
    EXPECT_EQ(days("がいど"), (std::vector<int>{30, 29}));
    EXPECT_TRUE(days("ぎ").empty());
}

// Every character of code page 932, alone and with a voicing mark after it, is held by
// the spellings of its own fold's first character: no stored text that holds a word can
// be passed over.
TEST(StoredSpellings, EveryCharacterHoldsTheSpellingsOfItsFold) {
    std::vector<std::string> characters;
    for (int b = 0x01; b <= 0xFF; ++b) characters.push_back(std::string(1, static_cast<char>(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (!cp932::isLeadByte(static_cast<unsigned char>(lead))) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            characters.push_back({static_cast<char>(lead), static_cast<char>(trail)});
    }
    int missed = 0;
    for (const std::string& c : characters) {
        for (const char* mark : {"", "\xDE", "\xDF"}) {
            const std::string stored = c + mark;
            const std::string word = foldText(cp932::decode(stored));
            if (!StoredSpellings(word).heldBy(stored) && ++missed < 10)
                ADD_FAILURE() << "bytes " << std::hex << (static_cast<unsigned char>(stored[0]) * 1)
                              << " (" << stored.size() << " bytes) fold to " << word;
        }
    }
    EXPECT_EQ(missed, 0);
}

TEST_F(DiarySearchTest, OneReadAnswersManyQueries) {
    addEntries(ymd(2003, 12, 29), {entry(1, 9, 0, 10, 0, "歯医者"), entry(2, 9, 0, 10, 0, "散髪")});
    addMemo(2003, 12, 3, "歯医者 電話");
    const DiaryText diary = DiaryText::read(home.path());
    EXPECT_EQ(diary.size(), 3u);
    EXPECT_EQ(diary.find("歯医者").size(), 2u);
    EXPECT_EQ(diary.find("散髪").size(), 1u);
    EXPECT_EQ(diary.find("歯医者 散髪").size(), 0u);
    EXPECT_TRUE(diary.find("").empty());
}

}  // namespace
}  // namespace diary::search
