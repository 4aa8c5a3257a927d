#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace diary {

// Error numbers of the common error report. The first four are the diary's own
// failures; the rest are the long-established numbers for file, device and printer
// failures, so one failure always carries one number whatever the platform.
namespace err {
inline constexpr int InvalidArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int DeviceIo = 57;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileFormat = 321;  // a file of the program's own that is damaged
inline constexpr int PrinterError = 482;
}  // namespace err

// A failure that the common error report shows as "エラー番号<number>" and the
// description. Storage and rules throw it; only windows show it.
class DiaryError : public std::runtime_error {
  public:
    DiaryError(int number, std::string description);
    explicit DiaryError(int number);  // with the standard description of the number

    int number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }

  private:
    int number_;
    std::string description_;
};

// The standard Japanese description of an error number ("" for an unknown one).
std::string describeError(int number);

// A DiaryError for a failed file operation: errno is mapped to its number (ENOENT is 53
// when the folder exists, 76 when it does not), and the description names the file and
// the platform's reason.
DiaryError fileError(int errnoValue, const std::filesystem::path& file);
DiaryError fileError(const std::error_code& ec, const std::filesystem::path& file);

// A DiaryError for a failed call of the platform that names no file: errno is mapped as
// for files, and the description names the operation and the platform's reason with its
// errno number.
DiaryError systemError(int errnoValue, std::string_view operation);

}  // namespace diary
