#include "app/diary_error.h"

#include <cerrno>
#include <system_error>

namespace diary {

DiaryError::DiaryError(int number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

DiaryError::DiaryError(int number) : DiaryError(number, describeError(number)) {}

std::string describeError(int number) {
    switch (number) {
        case err::InvalidArgument: return "プロシージャの呼び出し、または引数が不正です。";
        case err::Overflow: return "オーバーフローしました。";
        case err::SubscriptOutOfRange: return "インデックスが有効範囲にありません。";
        case err::TypeMismatch: return "型が一致しません。";
        case err::FileNotFound: return "ファイルが見つかりません。";
        case err::DeviceIo: return "デバイス I/O エラーです。";
        case err::DiskFull: return "ディスクの空き容量が不足しています。";
        case err::PermissionDenied: return "書き込みできません。";
        case err::PathFileAccess: return "パス名が無効です。";
        case err::PathNotFound: return "パスが見つかりません。";
        case err::PrinterError: return "プリンタでエラーが発生しました。";
        default: return {};
    }
}

static int classicNumber(int errnoValue) {
    switch (errnoValue) {
        case ENOENT: return err::PathNotFound;
        case ENOTDIR: return err::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return err::PermissionDenied;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
            return err::DiskFull;
        case EIO: return err::DeviceIo;
        default: return err::PathFileAccess;
    }
}

DiaryError fileError(int errnoValue, const std::filesystem::path& file) {
    const int number = classicNumber(errnoValue);
    std::string text = describeError(number);
    text += " (" + file.filename().string() + ": " +
            std::generic_category().message(errnoValue) + ")";
    return DiaryError(number, text);
}

DiaryError fileError(const std::error_code& ec, const std::filesystem::path& file) {
    const int value = ec.category() == std::generic_category() ||
                              ec.category() == std::system_category()
                          ? ec.value()
                          : EIO;
    return fileError(value, file);
}

}  // namespace diary
