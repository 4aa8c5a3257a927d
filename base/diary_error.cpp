#include "base/diary_error.h"

#include <cerrno>
#include <system_error>

namespace diary {

DiaryError::DiaryError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

DiaryError::DiaryError(int number) : DiaryError(number, describeError(number)) {}

std::string describeError(int number) {
    switch (number) {
        case err::InvalidArgument:
            return "引数の値が正しくありません。";
        case err::Overflow:
            return "数値が大きすぎるか小さすぎます。";
        case err::SubscriptOutOfRange:
            return "表の範囲を超える番号が使われました。";
        case err::TypeMismatch:
            return "数値または日付として読めない値です。";
        case err::FileNotFound:
            return "ファイルがありません。";
        case err::DeviceIo:
            return "装置の読み書きに失敗しました。";
        case err::DiskFull:
            return "ディスクに空きがありません。";
        case err::PermissionDenied:
            return "ファイルへのアクセスが許可されていません。";
        case err::PathFileAccess:
            return "ファイルまたはフォルダを使えません。";
        case err::PathNotFound:
            return "フォルダがありません。";
        case err::BadFileFormat:
            return "ファイルの形式が正しくありません。";
        case err::PrinterError:
            return "印刷に失敗しました。";
        default:
            return {};
    }
}

namespace {

// The classic number of an errno value. A missing entry is "file not found" when its
// folder is there and "path not found" when the folder itself is missing.
int classicNumber(int errnoValue, const std::filesystem::path& file) {
    switch (errnoValue) {
        case ENOENT: {
            std::error_code ec;
            const auto parent = file.parent_path();
            return parent.empty() || std::filesystem::is_directory(parent, ec) ? err::FileNotFound
                                                                               : err::PathNotFound;
        }
        case ENOTDIR:
            return err::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return err::PermissionDenied;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return err::DiskFull;
        case EIO:
            return err::DeviceIo;
        default:
            return err::PathFileAccess;
    }
}

std::string utf8Name(const std::filesystem::path& file) {
    const std::u8string name = file.filename().u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace

DiaryError fileError(int errnoValue, const std::filesystem::path& file) {
    const int number = classicNumber(errnoValue, file);
    std::string text = describeError(number);
    text += " (" + utf8Name(file) + ": " + std::generic_category().message(errnoValue) + ")";
    return DiaryError(number, text);
}

DiaryError fileError(const std::error_code& ec, const std::filesystem::path& file) {
    // default_error_condition maps a Windows system error to its errno equivalent too.
    const std::error_condition condition = ec.default_error_condition();
    const int value = condition.category() == std::generic_category() ? condition.value() : EIO;
    return fileError(value, file);
}

DiaryError systemError(int errnoValue, std::string_view operation) {
    const int number = classicNumber(errnoValue, {});
    std::string text = describeError(number);
    text += " (" + std::string(operation) + ": " + std::generic_category().message(errnoValue) +
            ", errno " + std::to_string(errnoValue) + ")";
    return DiaryError(number, text);
}

}  // namespace diary
