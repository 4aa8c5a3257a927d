// Telling the diary's record files by their names, and changes made outside the program
// from the program's own writes.
#include "store/file_marks.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"
#include "support/fakes.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;
using store::FileKind;
using store::RecordFile;

TEST(RecordFileOf, TellsWeeksMemosAndHolidaysByTheirNamesAndNothingElse) {
    const fs::path home = "/d";
    const struct {
        const char* path;
        std::optional<RecordFile> is;
    } cases[] = {
        {"/d/Data/2003/20031229.dat", RecordFile{FileKind::Week, ymd(2003, 12, 29)}},
        {"/d/Data/2003/200312.dat1", RecordFile{FileKind::Memo, ymd(2003, 12, 1)}},
        {"/d/shukujitu.dat", RecordFile{FileKind::Holidays, {}}},
        {"/d/Data/2003/20031230.dat", std::nullopt},   // a Tuesday names no week
        {"/d/Data/2003/20031229.dat2", std::nullopt},  // a delete's temporary file
        {"/d/Data/2004/20031229.dat", std::nullopt},   // in another year's folder
        {"/d/Data/2003/200313.dat1", std::nullopt},    // no month 13
        {"/d/Data/2003/20030231.dat", std::nullopt},   // no 31 February
        {"/d/Data/2003/2003x2.dat1", std::nullopt},
        {"/d/RukaNote.ini", std::nullopt},
        {"/d/rukanote-state/20031229.dat", std::nullopt},
        {"/e/shukujitu.dat", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(store::recordFileOf(home, c.path), c.is) << c.path;
}

// A look reports each file made, changed or removed since the last look once; a file the
// program wrote and took is not reported.
TEST(FileMarks, ALookReportsWhatChangedSinceAndNotWhatWasTaken) {
    TempHome home;
    const fs::path year = home.path() / "Data" / "2003";
    fs::create_directories(year);
    const fs::path week = year / "20031229.dat";
    const fs::path memo = year / "200312.dat1";
    store::FileMarks marks(home.path());
    const RecordFile weekFile{FileKind::Week, ymd(2003, 12, 29)};
    const RecordFile memoFile{FileKind::Memo, ymd(2003, 12, 1)};

    writeFileBytes(week, std::string(58, 'a'));
    writeFileBytes(year / "20031229.dat2", "temporary");
    EXPECT_EQ(marks.look(year), std::vector<RecordFile>{weekFile}) << "made";
    EXPECT_EQ(marks.look(year), std::vector<RecordFile>{}) << "looked at again";

    writeFileBytes(week, std::string(116, 'a'));
    writeFileBytes(memo, std::string(102, 'm'));
    EXPECT_EQ(marks.look(year), (std::vector<RecordFile>{weekFile, memoFile})) << "changed, made";

    writeFileBytes(week, std::string(58, 'b'));
    marks.take(week);
    EXPECT_EQ(marks.look(year), std::vector<RecordFile>{}) << "the program's own write";

    fs::remove(memo);
    EXPECT_EQ(marks.look(year), std::vector<RecordFile>{memoFile}) << "removed";
}

}  // namespace
}  // namespace diary::testing
