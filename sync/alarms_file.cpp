/*
 * Turns the reminder list into lines of text and back. Encoding writes the alarms as given, while
 * decoding checks each line alone, so one bad line costs only itself.
 */
#include "sync/alarms_file.h"

#include <sstream>

#include "base/hex_text.h"
#include "storage/week_file.h"

namespace diary::sync {
namespace {

constexpr std::string_view kFirstLine = "rukanote-alarms 1";

}  // namespace

std::string encodeAlarms(const std::vector<Alarm>& alarms) {
    std::string out = std::string(kFirstLine) + '\n';
    for (const Alarm& a : alarms) {
        out +=
            compactDateText(a.day) + ' ' + toHex(a.record) + ' ' + std::to_string(a.minutes) + '\n';
    }
    return out;
}

std::vector<Alarm> decodeAlarms(std::string_view text) {
    std::vector<Alarm> alarms;
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line != kFirstLine) return alarms;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string day, hex, extra;
        int minutes = 0;
        // A fourth field makes the line invalid. Reading with >> skips any run of blanks, so a
        // line with two blanks between the day and the hex digits still parses.
        if (!(fields >> day >> hex >> minutes) || fields >> extra) continue;
        const auto d = parseCompactDate(day);
        auto bytes = fromHex(hex);
        if (!d || !bytes || bytes->size() != storage::ScheduleRecord::kSize || minutes < 0)
            continue;
        alarms.push_back({*d, std::move(*bytes), minutes});
    }
    return alarms;
}

}  // namespace diary::sync
