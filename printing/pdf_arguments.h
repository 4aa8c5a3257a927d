#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/dates.h"
#include "printing/papers.h"
#include "printing/planner_pages.h"

// The command line that writes planner pages to a PDF with no window and no display:
//   rukanote [--home DIR] --pdf FILE --layout week|week-large|week-spread|month|year
//            --from YYYY-MM-DD [--to YYYY-MM-DD] [--paper A4|A5|B5|JIS-B4|A3|Letter|bible|mini6|M5]
//            [--on-a4] [--grey] [--no-fit]
namespace diary::printing {

struct PdfArguments {
    std::string file;
    PageLayout layout = PageLayout::Week;
    Date from, to;  // `to` is `from` when not given
    Paper paper = a4Paper();
    bool refillOnA4 = false;  // a refill centred on A4 with crop marks
    bool grey = false;
    bool fitTimeRange = true;
};

// The most pages one command writes: a range beyond it is taken for a mistyped year.
inline constexpr std::size_t kMostPdfPages = 1000;

// True when the arguments ask for a PDF (hold "--pdf").
bool isPdfCommandLine(const std::vector<std::string>& args);
// The request, or the message (UTF-8, one line) that says what is wrong with it. `args`
// are the program's arguments after its name; "--home DIR" is skipped here.
std::variant<PdfArguments, std::string> parsePdfArguments(const std::vector<std::string>& args);

}  // namespace diary::printing
