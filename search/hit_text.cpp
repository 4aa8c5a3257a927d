#include "search/hit_text.h"

#include <cstdio>

namespace diary::search {
namespace {

std::string timeText(const week::TimeOfDay& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", t.hour, t.minute);
    return text;
}

}  // namespace

std::string hitDateText(const Hit& hit) {
    static constexpr const char* kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
    return shortDateText(hit.date) + "(" + kWeekdays[weekdaySunday1(hit.date) - 1] + ")";
}

std::string hitTimeText(const Hit& hit) {
    if (hit.kind == HitKind::Memo) return "メモ";
    return timeText(hit.start) + "～" + timeText(hit.end);
}

std::string hitLineText(const Hit& hit) {
    std::string line;
    line.reserve(hit.text.size());
    for (std::size_t i = 0; i < hit.text.size(); ++i) {
        const char c = hit.text[i];
        if (c == '\r' || c == '\n') {
            line += ' ';
            if (c == '\r' && i + 1 < hit.text.size() && hit.text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace diary::search
