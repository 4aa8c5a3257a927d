#include "platform/qt_home.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "support_qt/qt_app.h"
#include "support_qt/qt_fakes.h"

namespace diary {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

TEST(DiaryHome, GivenFolderWinsAndIsMadeWhenMissing) {
    testing::qtApp();
    TempHome tmp;
    const fs::path wanted = tmp.path() / "my diary";
    EXPECT_EQ(resolveHome({"rukanote", "--home", q(wanted)}, q(tmp.path())), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    const fs::path other = tmp.path() / "other";
    EXPECT_EQ(resolveHome({"rukanote", "--home=" + q(other)}, q(tmp.path())), other);
    EXPECT_EQ(homeArgument({"rukanote", "--home"}), QString()) << "no folder after it";
}

#ifndef _WIN32
// A home that is made is its owner's only, with the folders made above it; one that
// exists keeps its mode.
TEST(DiaryHome, AMadeHomeIsTheOwnersOnly) {
    testing::qtApp();
    TempHome tmp;
    const mode_t saved = ::umask(022);
    const fs::path wanted = tmp.path() / "share" / "rukanote";
    EXPECT_EQ(resolveHome({"rukanote", "--home", q(wanted)}, q(tmp.path())), wanted);
    const fs::path kept = tmp.path() / "kept";
    fs::create_directory(kept);
    fs::permissions(kept, fs::perms(0755));
    (void)resolveHome({"rukanote", "--home", q(kept)}, q(tmp.path()));
    ::umask(saved);
    EXPECT_EQ(fs::status(wanted).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(wanted.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(kept).permissions(), fs::perms(0755));
}
#endif

TEST(DiaryHome, ExecutableFolderWhenItHoldsADiary) {
    testing::qtApp();
    QStandardPaths::setTestModeEnabled(true);
    const struct {
        const char* name;
        const char* file;
        bool folder;
    } cases[] = {
        {"settings file", "RukaNote.ini", false},
        {"holiday file", "shukujitu.dat", false},
        {"data folder", "Data", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome exeDir;
        if (c.folder) {
            fs::create_directory(exeDir.path() / c.file);
        } else {
            testing::writeFileBytes(exeDir.path() / c.file, "");
        }
        EXPECT_EQ(resolveHome({"rukanote"}, q(exeDir.path())), exeDir.path());
    }
    // A file named Data is no data folder; an empty folder holds no diary.
    TempHome plain;
    testing::writeFileBytes(plain.path() / "Data", "");
    const fs::path perUser =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    EXPECT_EQ(resolveHome({"rukanote"}, q(plain.path())), perUser);
    EXPECT_TRUE(fs::is_directory(perUser));
}

}  // namespace
}  // namespace diary
