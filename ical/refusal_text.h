#pragma once

#include <string>
#include <string_view>

// A refused calendar as the user reads it. The import's refusals are Japanese, but some
// carry the iCalendar library's own report of the line it could not read, which is
// English: that part is kept apart as the technical detail, in Japanese words where the
// report is one the library is known to give.
namespace diary::ical {

struct RefusalText {
    std::string message;  // the Japanese lines, UTF-8
    std::string detail;   // the technical lines, one per line; empty for none
    bool operator==(const RefusalText&) const = default;
};

// Splits a refusal's text (BadCalendar::what()): a line written in ASCII alone is the
// library's, every other line is the message. The library's known reports become
// Japanese with what they quote kept as it stands; others stay as they are.
RefusalText refusalText(std::string_view refusal);

}  // namespace diary::ical
