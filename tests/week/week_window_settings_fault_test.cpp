// The settings file when it cannot be looked at or opened (a folder that may not be
// searched, a file of another user): the weekly window reports it at start-up and at
// shutdown and never takes the file for a missing one, so the user's file is neither
// replaced by the defaults nor left silently unsaved.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "storage/settings_file.h"
#include "support/file_faults.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

TEST(WindowSettingsFault, AFailedLookIsReportedAndTheUsersFileStays) {
    for (const storage::FileCall refused : {storage::FileCall::Stat, storage::FileCall::Open}) {
        SCOPED_TRACE(std::string("every ") + nameOf(refused) + " of the settings file refused");
        WeekWorld w;
        const fs::path ini = storage::settingsFilePath(w.home());
        const std::string users = "Top =1200\r\nLeft =900\r\n";
        writeFileBytes(ini, users);
        FileCallHook hook([&](storage::FileCall call, const fs::path& path) {
            return call == refused && path.filename() == ini.filename() ? EACCES : 0;
        });

        WeekWindow& f = w.start();
        ASSERT_EQ(w.world.boxes.shown.size(), 1u);
        EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号70\n")))
            << w.world.boxes.shown[0].text.toStdString();
        EXPECT_EQ(readFileBytes(ini), users) << "not replaced by the defaults at start-up";

        EXPECT_TRUE(f.close());
        ASSERT_EQ(w.world.boxes.shown.size(), 2u) << "the failed save is reported";
        EXPECT_TRUE(w.world.boxes.shown[1].text.startsWith(QStringLiteral("エラー番号70\n")));
        EXPECT_EQ(readFileBytes(ini), users);
        EXPECT_FALSE(fs::exists(storage::settingsTempPath(w.home())));
    }
}

}  // namespace
}  // namespace diary::testing
