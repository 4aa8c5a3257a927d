#include "platform/qt_home.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <filesystem>

#include "support_qt/qt_fakes.h"
#include "support_qt/qt_app.h"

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
