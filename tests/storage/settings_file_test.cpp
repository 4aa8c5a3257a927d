#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/dates_errors.h"
#include "support/fakes.h"
#include "text/cp932.h"

namespace diary::storage {
namespace {

namespace fs = std::filesystem;
using testing::hexBytes;
using testing::readFileBytes;
using testing::TempHome;
using testing::writeFileBytes;

// The default file, CP932 with CRLF line ends ("の" is 82 CC).
const char* const kDefaultHex =
    "5B 77 69 6E 64 6F 77 82 CC 73 69 7A 65 5D 0D 0A"  // [windowのsize]
    "54 6F 70 20 3D 31 30 30 0D 0A"                    // Top =100
    "4C 65 66 74 20 3D 31 30 30 0D 0A"                 // Left =100
    "48 65 69 67 68 74 20 3D 36 33 30 30 0D 0A"        // Height =6300
    "57 69 64 74 68 20 3D 37 33 30 30 0D 0A";          // Width =7300

WindowSettings values(std::optional<int> top, std::optional<int> left, std::optional<int> height,
                      std::optional<int> width) {
    return WindowSettings{top, left, height, width};
}

TEST(SettingsFile, DefaultsAreWrittenByteExact) {
    TempHome home;
    writeDefaultSettings(home.path());
    EXPECT_EQ(settingsFilePath(home.path()), home.path() / "RukaNote.ini");
    EXPECT_EQ(readFileBytes(settingsFilePath(home.path())), hexBytes(kDefaultHex));
    EXPECT_EQ(readSettings(home.path()), values(100, 100, 6300, 7300));
}

TEST(SettingsFile, MissingFileReadsAsNothingAndIsNotWrittenAtShutdown) {
    TempHome home;
    EXPECT_FALSE(readSettings(home.path()).has_value());
    EXPECT_FALSE(writeSettingsIfExists(home.path(), 1, 2, 3, 4));
    EXPECT_FALSE(fs::exists(settingsFilePath(home.path())));
}

TEST(SettingsFile, ShutdownReplacesTheWholeContent) {
    TempHome home;
    writeFileBytes(settingsFilePath(home.path()),
                   "a much longer file than the five lines that will replace it\r\n"
                   "with a second line\r\n");
    EXPECT_TRUE(writeSettingsIfExists(home.path(), -150, -12000, 6315, 7290));
    EXPECT_EQ(readFileBytes(settingsFilePath(home.path())),
              cp932::encode("[windowのsize]\r\nTop =-150\r\nLeft =-12000\r\nHeight =6315\r\n"
                            "Width =7290\r\n"));
    EXPECT_EQ(readSettings(home.path()), values(-150, -12000, 6315, 7290));
}

struct ReadCase {
    const char* name;
    std::string text;
    WindowSettings expected;
};

TEST(SettingsFile, ReadingLineByLine) {
    const std::vector<ReadCase> cases = {
        {"a left of -12000 is read whole", "Left =-12000\r\n", values({}, -12000, {}, {})},
        {"a blank after the equals sign", "Top = 100\r\n", values(100, {}, {}, {})},
        {"blanks on both sides", "Top =  250  \r\n", values(250, {}, {}, {})},
        {"lower-case key is ignored", "top =100\r\nTop =7\r\n", values(7, {}, {}, {})},
        {"later duplicate wins", "Top =1\r\nTop =2\r\nTop =3\r\n", values(3, {}, {}, {})},
        {"any order; missing width stays unset",
         "Height =500\r\n[windowのsize]\r\nLeft =20\r\nTop =10\r\n", values(10, 20, 500, {})},
        {"value that is no number is ignored", "Top =abc\r\nLeft =12x\r\nWidth =900\r\n",
         values({}, {}, {}, 900)},
        {"empty value is ignored", "Top =\r\nLeft =\r\n", values({}, {}, {}, {})},
        {"damaged value does not undo an earlier good line", "Top =5\r\nTop =??\r\n",
         values(5, {}, {}, {})},
        {"line without equals sign", "Top 100\r\n", values({}, {}, {}, {})},
        {"LF line ends and a last line without one", "Top =1\nWidth =2", values(1, {}, {}, 2)},
        {"leading blank makes another key", " Top =100\r\n", values({}, {}, {}, {})},
        {"fraction is rounded", "Height =6300.6\r\n", values({}, {}, 6301, {})},
        {"absurd size is ignored", "Width =1e12\r\n", values({}, {}, {}, {})},
        {"empty file", "", values({}, {}, {}, {})},
        {"bytes that are no text", hexBytes("81 00 FF 0D 0A 54 6F 70 20 3D 39 0D 0A"),
         values(9, {}, {}, {})},
        {"UTF-8 byte order mark before the first line",
         hexBytes("EF BB BF") + "Top =1500\r\nLeft =30\r\n", values(1500, 30, {}, {})},
        {"byte order mark before the section line of a UTF-8 file",
         hexBytes("EF BB BF 5B 77 69 6E 64 6F 77 E3 81 AE 73 69 7A 65 5D 0D 0A") + "Top =8\r\n",
         values(8, {}, {}, {})},
        {"a byte order mark inside the file is no mark",
         "Top =1\r\n" + hexBytes("EF BB BF") + "Left =2\r\n", values(1, {}, {}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        writeFileBytes(settingsFilePath(home.path()), c.text);
        EXPECT_EQ(readSettings(home.path()), std::optional<WindowSettings>(c.expected));
    }
}

TEST(SettingsFile, AFolderInThePlaceOfTheFileIsAnError) {
    TempHome home;
    fs::create_directory(settingsFilePath(home.path()));
    EXPECT_EQ(testing::errorNumberOf([&] { readSettings(home.path()); }), err::PathFileAccess);
}

}  // namespace
}  // namespace diary::storage
