#include "storage/memo_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support/record_fixtures.h"

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::errorNumberOf;
using testing::hexBytes;
using testing::memoFixture;
using testing::rawMemo;
using testing::readFileBytes;
using testing::TempHome;
using testing::writeFileBytes;

class MemoFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        makeMemoFolders(home.path(), 1999);
        file = memoFilePath(home.path(), 1999, 5);
    }
    TempHome home;
    fs::path file;
};

TEST(MemoRecordBytes, EncodeAndDecodeTheFixture) {
    EXPECT_EQ((MemoRecord{3, "会議"}.encode()), memoFixture());
    const MemoRecord back = MemoRecord::decode(memoFixture());
    EXPECT_EQ(back.day, 3);
    EXPECT_EQ(back.text, "会議" + std::string(96, ' '));
    EXPECT_EQ((MemoRecord{31, ""}.encode()), hexBytes("1F 00") + std::string(100, ' '));
    EXPECT_EQ(errorNumberOf([] { MemoRecord::decode(std::string(101, ' ')); }),
              err::InvalidArgument);
}

TEST(MemoRecordBytes, LineBreaksAreStoredAsTypedAndLongTextIsCut) {
    EXPECT_EQ((MemoRecord{1, "a\r\nb"}.encode()).substr(2, 5), hexBytes("61 0D 0A 62 20"));
    std::string fifty;
    for (int i = 0; i < 51; ++i) fifty += "会";
    const std::string text = MemoRecord{1, fifty}.encode().substr(2);
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += hexBytes("89 EF");
    EXPECT_EQ(text, expected);
}

TEST(MemoPath, YearFolderAndTwoDigitMonth) {
    EXPECT_EQ(memoFilePath("/diary", 1999, 5), fs::path("/diary/Data/1999/199905.dat1"));
    EXPECT_EQ(memoFilePath("/diary", 2003, 12), fs::path("/diary/Data/2003/200312.dat1"));
}

TEST(MemoFolders, DataThenYear) {
    TempHome home;
    makeMemoFolders(home.path(), 2004);
    EXPECT_TRUE(fs::is_directory(home.path() / "Data" / "2004"));
    makeMemoFolders(home.path(), 2004);  // existing folders are fine
}

TEST_F(MemoFileTest, MissingFileReadsAsNoMemosAndIsNotCreated) {
    EXPECT_TRUE(readMemos(file).empty());
    EXPECT_FALSE(fs::exists(file));
    // Not even its folder is made by reading.
    EXPECT_TRUE(readMemos(memoFilePath(home.path(), 2010, 1)).empty());
    EXPECT_FALSE(fs::exists(home.path() / "Data" / "2010"));
}

TEST_F(MemoFileTest, PartialTailIgnoredAndAppendWritesOverIt) {
    writeFileBytes(file, rawMemo(1, "a") + rawMemo(2, "b").substr(0, 50));
    EXPECT_EQ(readMemos(file).size(), 1u);
    appendMemo(file, MemoRecord{3, "会議"});
    EXPECT_EQ(readFileBytes(file), rawMemo(1, "a") + memoFixture());
}

TEST_F(MemoFileTest, FindDayRecordTakesTheLastMatch) {
    writeFileBytes(file, rawMemo(3, "old") + rawMemo(4, "x") + rawMemo(3, "new"));
    const auto records = readMemos(file);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(findDayRecord(records, 3), 3u);
    EXPECT_EQ(findDayRecord(records, 4), 2u);
    EXPECT_EQ(findDayRecord(records, 5), 0u);
    EXPECT_EQ(findDayRecord({}, 1), 0u);
}

TEST_F(MemoFileTest, RewriteInPlaceKeepsAnEmptiedMemoAsBlanks) {
    writeFileBytes(file, rawMemo(1, "a") + rawMemo(3, "b") + rawMemo(9, "c"));
    rewriteMemo(file, 2, MemoRecord{3, ""});
    EXPECT_EQ(readFileBytes(file),
              rawMemo(1, "a") + hexBytes("03 00") + std::string(100, ' ') + rawMemo(9, "c"));
    EXPECT_EQ(readMemos(file)[1].text, std::string(100, ' '));
}

TEST_F(MemoFileTest, AppendCreatesTheFile) {
    appendMemo(file, MemoRecord{3, "会議"});
    EXPECT_EQ(readFileBytes(file), memoFixture());
}

TEST_F(MemoFileTest, NoCapacityLimitAndOddDaysStillRead) {
    std::string all;
    for (int i = 1; i <= 150; ++i) all += rawMemo(i % 40, "m" + std::to_string(i));
    writeFileBytes(file, all);
    const auto records = readMemos(file);
    ASSERT_EQ(records.size(), 150u);
    EXPECT_EQ(records[149].day, 150 % 40);
    EXPECT_EQ(records[0].day, 1);
}

}  // namespace
}  // namespace diary::storage
