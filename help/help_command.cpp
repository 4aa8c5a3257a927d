#include "help/help_command.h"

namespace diary::help {

std::string windowsHelpCommandLine(std::string_view programDirectory) {
    std::string line(kWindowsHelpViewer);
    line += ' ';
    line += programDirectory;
    line += "\\Rnote.hlp";
    return line;
}

std::filesystem::path manualPath(const std::filesystem::path& programDirectory) {
    return programDirectory / std::filesystem::path(std::string(kManualFileName));
}

}  // namespace diary::help
