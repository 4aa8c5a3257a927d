#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"

// The alarms of the server's events, for the reminders, in the sync's alarms file
// (alarmsFilePath, sync/sync_paths.h), written after every sync that changed the state.
// A text of lines: "rukanote-alarms 1", then one line per alarm of an entry,
//   "<yyyymmdd of the entry's day> <hex of its 58 record bytes> <minutes before its start>"
// (an entry with several alarms has several lines). The sync writes it, the reminders
// read it; this is its one codec.
namespace diary::sync {

struct Alarm {
    Date day;
    std::string record;  // the entry's 58 record bytes
    int minutes = 0;     // before its start
    bool operator==(const Alarm&) const = default;
};

std::string encodeAlarms(const std::vector<Alarm>& alarms);
// The alarms of a text in file order: a line that does not parse (or whose record is not
// 58 bytes, or whose minutes are below 0) is left out, a text without the first line
// holds none.
std::vector<Alarm> decodeAlarms(std::string_view text);

}  // namespace diary::sync
