#pragma once

#include <string>

#include "storage/week_file.h"

namespace diary::week {

// What the pointer's tip over an entry says, since its block shows only the first five
// characters: the stored times "9:00〜10:30" (24-hour, minutes in two digits), a line
// break, then the whole text without its padding and with each CR LF as one line break.
// UTF-8 plain text; y1 and y2 may come in either order.
std::string entryTipText(const storage::ScheduleRecord& record);

}  // namespace diary::week
