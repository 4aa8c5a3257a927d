#include "help/help_command.h"

namespace diary::help {

std::string windowsHelpCommandLine(std::string_view programDirectory) {
    std::string line(kWindowsHelpViewer);
    line += ' ';
    line += programDirectory;
    line += "\\Rnote.hlp";
    return line;
}

std::vector<std::filesystem::path> manualCandidates(const std::filesystem::path& programDirectory) {
    const std::filesystem::path name{std::string(kManualFileName)};
    return {programDirectory / name,
            (programDirectory / ".." / "share" / "rukanote" / name).lexically_normal()};
}

std::filesystem::path findManual(const std::filesystem::path& programDirectory) {
    for (const auto& candidate : manualCandidates(programDirectory)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

std::string openerFailureText(std::string_view opener, int exitCode, std::string_view manual) {
    std::string text;
    switch (exitCode) {
        case 2:
            text = "マニュアルのファイルが見つかりません。";
            break;
        case 3:
            text =
                "このデスクトップには、マニュアルを開くプログラム（ブラウザ）が設定されていません"
                "。";
            break;
        default:
            text = "マニュアルをブラウザで開けませんでした。";
            break;
    }
    text += "\n（";
    text += opener;
    text += exitCode < 0 ? std::string(" が異常終了しました）")
                         : " の終了コード " + std::to_string(exitCode) + "）";
    text += "\n\nマニュアルの場所:\n";
    text += manual;
    return text;
}

}  // namespace diary::help
