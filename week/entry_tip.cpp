#include "week/entry_tip.h"

#include <algorithm>
#include <cstdio>

#include "text/cp932.h"
#include "week/week_geometry.h"

namespace diary::week {
namespace {

// Shown as typed, also before 7:00 (an imported early event).
std::string clockOf(double y) {
    const TimeOfDay t = typedTime(y);
    char out[24];
    std::snprintf(out, sizeof out, "%d:%02d", t.hour, t.minute);
    return out;
}

}  // namespace

std::string entryTipText(const storage::ScheduleRecord& record) {
    const double top = std::min(record.y1, record.y2);
    const double bottom = std::max(record.y1, record.y2);
    std::string tip = clockOf(top) + "〜" + clockOf(bottom) + "\n";
    const std::string text = cp932::trimRight(record.text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        tip += text[i];
    }
    return tip;
}

}  // namespace diary::week
