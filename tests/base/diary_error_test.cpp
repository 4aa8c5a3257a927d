#include "base/diary_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "support/fakes.h"

namespace diary {
namespace {

TEST(DiaryError, EveryNumberOfTheReportHasAJapaneseDescription) {
    const int numbers[] = {err::InvalidArgument, err::Overflow,         err::SubscriptOutOfRange,
                           err::TypeMismatch,    err::FileNotFound,     err::DeviceIo,
                           err::DiskFull,        err::PermissionDenied, err::PathFileAccess,
                           err::PathNotFound};
    for (int n : numbers) {
        SCOPED_TRACE(n);
        const DiaryError e(n);
        EXPECT_EQ(e.number(), n);
        EXPECT_FALSE(e.description().empty());
        EXPECT_EQ(e.description(), describeError(n));
        // Japanese text: the description starts with a multi-byte UTF-8 character.
        EXPECT_GE(static_cast<unsigned char>(e.description()[0]), 0xE3);
        EXPECT_STREQ(e.what(), e.description().c_str());
    }
    EXPECT_EQ(describeError(5), "引数の値が正しくありません。");
    EXPECT_EQ(describeError(13), "数値または日付として読めない値です。");
    EXPECT_EQ(describeError(12345), "");
}

struct ErrnoCase {
    const char* name;
    int errnoValue;
    int number;
};

TEST(FileError, PlatformFailuresGetTheirFileErrorNumbers) {
    testing::TempHome home;
    const auto inHome = home.path() / "x.dat";
    const std::vector<ErrnoCase> cases = {
        {"permission denied", EACCES, err::PermissionDenied},
        {"operation not permitted", EPERM, err::PermissionDenied},
        {"read-only file system", EROFS, err::PermissionDenied},
        {"disk full", ENOSPC, err::DiskFull},
        {"device I/O", EIO, err::DeviceIo},
        {"a path part is a file", ENOTDIR, err::PathNotFound},
        {"a folder where a file was expected", EISDIR, err::PathFileAccess},
        {"name too long", ENAMETOOLONG, err::PathFileAccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DiaryError e = fileError(c.errnoValue, inHome);
        EXPECT_EQ(e.number(), c.number);
        // The description names the file, after the number's own description.
        EXPECT_EQ(e.description().rfind(describeError(c.number), 0), 0u);
        EXPECT_NE(e.description().find("x.dat"), std::string::npos);
    }
}

TEST(FileError, MissingFileIs53AndMissingFolderIs76) {
    testing::TempHome home;
    EXPECT_EQ(fileError(ENOENT, home.path() / "missing.dat").number(), err::FileNotFound);
    EXPECT_EQ(fileError(ENOENT, home.path() / "Data" / "2003" / "x.dat").number(),
              err::PathNotFound);
    EXPECT_EQ(
        fileError(std::make_error_code(std::errc::permission_denied), home.path() / "a").number(),
        err::PermissionDenied);
}

TEST(FileError, JapaneseFileNamesSurviveInTheDescription) {
    const DiaryError e = fileError(EACCES, std::filesystem::path(u8"/tmp/会議.dat"));
    EXPECT_NE(e.description().find("会議.dat"), std::string::npos);
}

}  // namespace
}  // namespace diary
