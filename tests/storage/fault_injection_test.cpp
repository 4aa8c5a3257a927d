// Single system calls of the file layer made to fail, one at a time, through its seam:
// an operation that reports an error has changed no file, byte for byte, and left no
// temporary file behind; one that succeeds has done exactly what it does without a fault.

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "storage/record_file.h"
#include "storage/settings_file.h"
#include "storage/week_file.h"
#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support/file_faults.h"
#include "text/cp932.h"

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::errorNumberOf;
using testing::Fault;
using testing::FileCallHook;
using testing::InjectFaults;
using testing::kAllFileCalls;
using testing::nameOf;
using testing::pictureOf;
using testing::readFileBytes;
using testing::TempHome;
using testing::writeFileBytes;
using testing::ymd;

const Date kMonday = ymd(2003, 12, 29);
const Date kOtherMonday = ymd(2003, 12, 15);  // same year folder, no file yet

ScheduleRecord entry(int i) {
    ScheduleRecord r;
    r.x = static_cast<std::int16_t>(330 + 1000 * (i % 7));
    r.y1 = static_cast<std::int16_t>(1350 + 5 * i);
    r.y2 = static_cast<std::int16_t>(1650 + 5 * i);
    r.color = i % 2 == 0 ? 0.0f : 4.0f;
    r.text = "予定" + std::to_string(i);
    r.date = 37984.0 + i % 7;
    return r;
}

fs::path weekFile(const fs::path& home) {
    return weekFilePath(home, kMonday);
}
fs::path memoFile(const fs::path& home) {
    return memoFilePath(home, 2003, 12);
}

// A diary with something in every file: a week of three entries, a week whose last record
// was cut short (20 bytes of a fourth), two holidays, two memo days and the settings.
void fillDiary(const fs::path& home) {
    makeWeekFolders(home, kMonday);
    writeFileBytes(weekFile(home), entry(1).encode() + entry(2).encode() + entry(3).encode());
    writeFileBytes(weekFilePath(home, ymd(2003, 12, 22)),
                   entry(4).encode() + entry(5).encode() + entry(6).encode().substr(0, 20));
    writeFileBytes(holidayFilePath(home), HolidayRecord{37986.0, "大晦日"}.encode() +
                                              HolidayRecord{37987.0, "元日"}.encode());
    writeFileBytes(memoFile(home),
                   MemoRecord{3, "買い物"}.encode() + MemoRecord{9, "歯医者"}.encode());
    writeFileBytes(settingsFilePath(home), "[windowのsize]\r\nTop =1\r\nLeft =2\r\n");
    fs::create_directory(home / "fresh");  // a home without any file of the diary
}

struct Operation {
    const char* name;
    std::function<void(const fs::path& home)> run;
};

void PrintTo(const Operation& op, std::ostream* os) {
    *os << op.name;
}

const std::vector<Operation>& operations() {
    static const std::vector<Operation> ops = {
        {"week append", [](const fs::path& h) { appendWeekRecord(weekFile(h), entry(7)); }},
        {"week append over a partial record",
         [](const fs::path& h) { appendWeekRecord(weekFilePath(h, ymd(2003, 12, 22)), entry(8)); }},
        {"week append that makes the file",
         [](const fs::path& h) { appendWeekRecord(weekFilePath(h, kOtherMonday), entry(9)); }},
        {"week replace", [](const fs::path& h) { replaceWeekRecord(weekFile(h), 2, entry(10)); }},
        {"week replace one past the end",
         [](const fs::path& h) { replaceWeekRecord(weekFile(h), 4, entry(11)); }},
        {"week delete", [](const fs::path& h) { deleteWeekRecord(weekFile(h), 2); }},
        {"holiday append",
         [](const fs::path& h) {
             appendHoliday(h, HolidayRecord{38112.0, "憲法"});
         }},
        {"holiday replace",
         [](const fs::path& h) {
             replaceHoliday(h, 1, HolidayRecord{38113.0, "みどり"});
         }},
        {"holiday delete", [](const fs::path& h) { deleteHoliday(h, 1); }},
        {"memo append",
         [](const fs::path& h) {
             appendMemo(memoFile(h), MemoRecord{20, "旅行"});
         }},
        {"memo rewrite",
         [](const fs::path& h) {
             rewriteMemo(memoFile(h), 2, MemoRecord{9, ""});
         }},
        {"settings written back",
         [](const fs::path& h) { EXPECT_TRUE(writeSettingsIfExists(h, 100, -150, 6300, 7290)); }},
        {"default settings in a new home",
         [](const fs::path& h) { writeDefaultSettings(h / "fresh"); }},
    };
    return ops;
}

class EverySingleFault : public ::testing::TestWithParam<Operation> {};

// Each call that the operation makes is failed in turn, the first, the second and so on of
// each kind. A close is the one call whose failure is no failure of the operation: by then
// everything is on disk, and reporting it would make the user repeat a write that was done.
TEST_P(EverySingleFault, LeavesTheFilesAsTheyWereOrSucceedsWhole) {
    const Operation& op = GetParam();
    TempHome clean;
    fillDiary(clean.path());
    std::map<FileCall, int> callsMade;
    {
        FileCallHook hook;
        op.run(clean.path());
        for (FileCall call : kAllFileCalls) callsMade[call] = hook.count(call);
    }
    const auto done = pictureOf(clean.path());
    ASSERT_GT(callsMade[FileCall::Sync], 0) << "every write is flushed";

    int faultsTried = 0;
    for (FileCall call : kAllFileCalls) {
        for (int nth = 1; nth <= callsMade[call]; ++nth) {
            SCOPED_TRACE(std::string(nameOf(call)) + " number " + std::to_string(nth) + " fails");
            TempHome home;
            fillDiary(home.path());
            const auto before = pictureOf(home.path());
            int number = 0;
            {
                InjectFaults fault({Fault{call, EIO, nth}});
                number = errorNumberOf([&] { op.run(home.path()); });
            }
            if (call == FileCall::Close) {
                EXPECT_EQ(number, 0);
                EXPECT_EQ(pictureOf(home.path()), done);
            } else {
                EXPECT_EQ(number, err::DeviceIo);
                EXPECT_EQ(pictureOf(home.path()), before);
            }
            ++faultsTried;
        }
    }
    EXPECT_GE(faultsTried, 5);
}

INSTANTIATE_TEST_SUITE_P(Storage, EverySingleFault, ::testing::ValuesIn(operations()),
                         [](const auto& param) {
                             std::string name;
                             for (const char* c = param.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// A replace that fails after its write went through (the flush reports a full disk) puts
// the old record back; the error means "nothing changed", never "the new record may be in".
TEST(ReplaceFault, AFailedFlushWritesTheOldRecordBack) {
    TempHome home;
    fillDiary(home.path());
    const std::string before = readFileBytes(weekFile(home.path()));
    InjectFaults fault({Fault{FileCall::Sync, ENOSPC, 1}});
    EXPECT_EQ(errorNumberOf([&] { replaceWeekRecord(weekFile(home.path()), 2, entry(12)); }),
              err::DiskFull);
    EXPECT_EQ(readFileBytes(weekFile(home.path())), before);
}

// A look at a file that fails (a folder that may not be searched, an I/O error) is an error,
// never "the file is missing": a missing file would be made anew, read as empty or, for
// the settings, replaced by the defaults.
TEST(LookFault, AFailedLookIsAnErrorNotAMissingFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& home)> run;
    };
    const std::vector<Case> cases = {
        {"reading a week", [](const fs::path& h) { readWeek(weekFile(h), IfMissing::ReadEmpty); }},
        {"reading a week for the hit test",
         [](const fs::path& h) { readWeek(weekFile(h), IfMissing::CreateEmpty); }},
        {"counting records", [](const fs::path& h) { recordCount(weekFile(h), 58); }},
        {"reading the memos", [](const fs::path& h) { readMemos(memoFile(h)); }},
        {"reading the holidays", [](const fs::path& h) { readHolidays(h); }},
        {"reading the settings", [](const fs::path& h) { readSettings(h); }},
        {"writing the settings back",
         [](const fs::path& h) { writeSettingsIfExists(h, 1, 2, 3, 4); }},
        {"appending to a week",
         [](const fs::path& h) { appendWeekRecord(weekFile(h), entry(13)); }},
        {"replacing a memo",
         [](const fs::path& h) {
             rewriteMemo(memoFile(h), 1, MemoRecord{3, "x"});
         }},
    };
    for (FileCall look : {FileCall::Stat, FileCall::Open}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " with every " + nameOf(look) + " refused");
            TempHome home;
            fillDiary(home.path());
            const auto before = pictureOf(home.path());
            {
                InjectFaults fault({Fault{look, EACCES, 1, true}});
                EXPECT_EQ(errorNumberOf([&] { c.run(home.path()); }), err::PermissionDenied);
            }
            EXPECT_EQ(pictureOf(home.path()), before);
        }
    }
}

// When the look fails and the write fails too, the failure path must not take the file
// for one that the operation made: only its own exclusive create makes a file "ours" to
// remove. Every look and every write refused: the records stay.
TEST(LookFault, AFailedLookAndAFailedWriteNeverRemoveTheFile) {
    const std::vector<Operation> writers = {operations()[0], operations()[3], operations()[6],
                                            operations()[9], operations()[11]};
    for (const Operation& op : writers) {
        SCOPED_TRACE(op.name);
        TempHome home;
        fillDiary(home.path());
        const auto before = pictureOf(home.path());
        {
            InjectFaults fault({Fault{FileCall::Stat, EIO, 2, true},
                                Fault{FileCall::Write, EIO, 1, true},
                                Fault{FileCall::Rename, EIO, 1, true}});
            EXPECT_NE(errorNumberOf([&] { op.run(home.path()); }), 0);
        }
        EXPECT_EQ(pictureOf(home.path()), before);
    }
}

#ifndef _WIN32
struct WholeFileCase {
    const char* name;
    std::function<fs::path(const fs::path& home)> file;
    std::function<fs::path(const fs::path& home)> temp;
    std::function<void(const fs::path& home)> run;
    std::string expected;  // the file's bytes afterwards
};

std::vector<WholeFileCase> wholeFileCases() {
    return {
        {"week delete", weekFile, [](const fs::path& h) { return weekTempPath(weekFile(h)); },
         [](const fs::path& h) { deleteWeekRecord(weekFile(h), 1); },
         entry(2).encode() + entry(3).encode()},
        {"holiday delete", holidayFilePath, holidayTempPath,
         [](const fs::path& h) { deleteHoliday(h, 2); }, HolidayRecord{37986.0, "大晦日"}.encode()},
        {"settings", settingsFilePath, settingsTempPath,
         [](const fs::path& h) { writeSettingsIfExists(h, 1, 2, 3, 4); },
         cp932::encode("[windowのsize]\r\nTop =1\r\nLeft =2\r\nHeight =3\r\nWidth =4\r\n")},
    };
}

// A delete and the settings write replace the whole file in one step: until the new file,
// complete and flushed, is renamed over it, the file under its name is the old one, whole.
// A hard link kept to the old file shows that it was never written in place.
TEST(WholeFileReplace, TheOldFileStaysWholeUntilTheNewOneIsRenamedOverIt) {
    for (const WholeFileCase& c : wholeFileCases()) {
        SCOPED_TRACE(c.name);
        TempHome home;
        fillDiary(home.path());
        const fs::path file = c.file(home.path());
        const fs::path kept = home.path() / "kept by a hard link";
        const std::string old = readFileBytes(file);
        fs::create_hard_link(file, kept);

        bool renamed = false;
        {
            FileCallHook hook([&](FileCall call, const fs::path&) {
                if (renamed) return 0;
                EXPECT_EQ(readFileBytes(file), old) << "before the rename, at a " << nameOf(call);
                if (call == FileCall::Rename) {
                    renamed = true;
                    EXPECT_EQ(readFileBytes(c.temp(home.path())), c.expected);
                }
                return 0;
            });
            c.run(home.path());
        }
        EXPECT_TRUE(renamed);
        EXPECT_EQ(readFileBytes(file), c.expected);
        EXPECT_EQ(readFileBytes(kept), old);
        EXPECT_EQ(fs::hard_link_count(kept), 1u);
        EXPECT_FALSE(fs::equivalent(file, kept));
        EXPECT_FALSE(fs::exists(c.temp(home.path())));
    }
}

// The temporary file of a delete or of the settings is made by an exclusive create that
// follows no link: a symbolic link planted under its name (to a file of the user's, or to
// a name that does not exist yet) never receives the records.
TEST(TemporaryFile, ALinkPlantedInItsPlaceRedirectsNothing) {
    for (const WholeFileCase& c : wholeFileCases()) {
        for (const bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dangling ? ", dangling link" : ", link to a file"));
            TempHome home;
            TempHome elsewhere;
            fillDiary(home.path());
            const fs::path victim = elsewhere.path() / "precious.txt";
            if (!dangling) writeFileBytes(victim, "the user's own file");
            fs::create_symlink(victim, c.temp(home.path()));

            c.run(home.path());

            EXPECT_EQ(readFileBytes(c.file(home.path())), c.expected);
            EXPECT_FALSE(fs::is_symlink(c.file(home.path())));
            EXPECT_FALSE(fs::exists(fs::symlink_status(c.temp(home.path()))));
            if (dangling) {
                EXPECT_FALSE(fs::exists(victim));
            } else {
                EXPECT_EQ(readFileBytes(victim), "the user's own file");
            }
        }
    }
}
#endif

}  // namespace
}  // namespace diary::storage
