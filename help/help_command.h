#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The help launch: what is started when the user asks for help.
namespace diary::help {

// The Windows help viewer, at its fixed place.
inline constexpr std::string_view kWindowsHelpViewer = "C:\\WINDOWS\\WINHLP32.EXE";

// The Windows command line that opens the help file: the viewer, one blank, the program's
// directory as its text stands and "\Rnote.hlp", with no quotation marks. A drive root
// ("D:\") keeps its backslash, so the line then holds two before "Rnote.hlp".
std::string windowsHelpCommandLine(std::string_view programDirectory);

// The manual that stands beside the program on systems without the Windows help viewer.
inline constexpr std::string_view kManualFileName = "manual.html";

// Where the manual is looked for, relative to the program's folder: beside the program
// (the build tree, a program copied into a diary folder), then in the installed tree's
// share/rukanote (program in <prefix>/bin).
std::vector<std::filesystem::path> manualCandidates(const std::filesystem::path& programDirectory);
// The first candidate that is a file; empty when there is none.
std::filesystem::path findManual(const std::filesystem::path& programDirectory);

// What the help window says when the desktop's opener (`opener`, such as xdg-open) ended
// with `exitCode` (a crash is -1) instead of opening the manual at `manual`, in UTF-8. The
// codes are those of xdg-open: 2 the file is missing, 3 the desktop has no program for it;
// every other one is a failure of that program. The manual's place is given, so the user
// can open it by hand.
std::string openerFailureText(std::string_view opener, int exitCode, std::string_view manual);

}  // namespace diary::help
