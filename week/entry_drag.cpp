#include "week/entry_drag.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/diary_error.h"
#include "storage/record_file.h"
#include "week/span_pick.h"

namespace diary::week {
namespace {

std::optional<int> dayOfRecordX(std::int16_t x) {
    for (int d = 1; d <= 7; ++d) {
        if (x == columnX(d)) return d;
    }
    return std::nullopt;
}

struct Span {
    double top = 0;
    double bottom = 0;
};
// A damaged record may hold its lines the wrong way round: the smaller is the top.
Span spanOf(const storage::ScheduleRecord& r) {
    return {static_cast<double>(std::min(r.y1, r.y2)), static_cast<double>(std::max(r.y1, r.y2))};
}

std::int16_t toY(double y) {
    constexpr double kMax = std::numeric_limits<std::int16_t>::max();
    constexpr double kMin = std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(std::clamp(y, kMin, kMax));
}

// v within lo .. hi; where no value is (lo > hi), `kept`.
double within(double v, double lo, double hi, double kept) {
    return lo > hi ? kept : std::clamp(v, lo, hi);
}

// The top of an entry of length `length` moved to `top`, inside the time rule's bounds;
// one longer than they allow starts at the earliest.
double movedTop(double top, double length) {
    return std::max(kEarliestY, std::min(top, kLatestY - length));
}

storage::ScheduleRecord withSpan(storage::ScheduleRecord r, double top, double bottom) {
    r.y1 = toY(top);
    r.y2 = toY(bottom);
    return r;
}

storage::ScheduleRecord onDay(storage::ScheduleRecord r, int day, Date monday) {
    if (dayOfRecordX(r.x) == day) return r;
    r.x = static_cast<std::int16_t>(columnX(day));
    r.date = toOleDate(addDays(monday, day - 1));
    return r;
}

}  // namespace

std::optional<DragGrab> grabAt(const std::vector<storage::ScheduleRecord>& records, double x,
                               double y, double edgeReach) {
    for (std::size_t i = records.size(); i-- > 0;) {
        const storage::ScheduleRecord& r = records[i];
        if (!dayOfRecordX(r.x) || !(x >= r.x && x <= r.x + kGrabWidth)) continue;
        const EntryPlace place = entryPlace(r);
        const Span stored = spanOf(r);
        const double top = place.box.y1;
        const double bottom = place.box.y2;
        const bool marker =
            place.shape == EntryShape::TopMarker || place.shape == EntryShape::BottomMarker;
        // A line is there to take only where the box shows the stored line itself.
        const bool topShown = !marker && top == stored.top;
        const bool bottomShown = !marker && bottom == stored.bottom;
        // A block of no length has no inside to move it by: near its line it is moved.
        if (top == bottom) {
            if (std::fabs(y - top) <= edgeReach) return DragGrab{i + 1, DragHandle::Body};
            continue;
        }
        const double inside = std::min(edgeReach, (bottom - top) / 4);
        if (bottomShown && y >= bottom - inside && y <= bottom + edgeReach) {
            return DragGrab{i + 1, DragHandle::BottomEdge};
        }
        if (topShown && y >= top - edgeReach && y <= top + inside) {
            return DragGrab{i + 1, DragHandle::TopEdge};
        }
        if (y >= top && y <= bottom) return DragGrab{i + 1, DragHandle::Body};
    }
    return std::nullopt;
}

double snapDragY(double y) {
    return std::ceil(y / kSnapStep - 0.5) * kSnapStep;
}

storage::ScheduleRecord draggedRecord(const storage::ScheduleRecord& record, DragHandle handle,
                                      double pressY, double pointerX, double pointerY,
                                      Date monday) {
    const Span s = spanOf(record);
    const double dy = pointerY - pressY;
    switch (handle) {
        case DragHandle::Body: {
            // A marker is taken by its box, so the entry's top comes to where the box was
            // taken from.
            const double from = entryPlace(record).box.y1;
            const double length = s.bottom - s.top;
            const double top = movedTop(snapDragY(from + dy), length);
            const int day = columnOfX(pointerX).value_or(pointerX >= kViewLeft ? 7 : 1);
            return onDay(withSpan(record, top, top + length), day, monday);
        }
        case DragHandle::TopEdge:
            return withSpan(
                record,
                within(snapDragY(s.top + dy), kEarliestY, std::min(s.bottom, kLatestY), s.top),
                s.bottom);
        case DragHandle::BottomEdge:
            return withSpan(
                record, s.top,
                within(snapDragY(s.bottom + dy), std::max(s.top, kEarliestY), kLatestY, s.bottom));
    }
    return record;
}

storage::ScheduleRecord nudgedRecord(const storage::ScheduleRecord& record, EntryNudge nudge,
                                     Date monday) {
    const Span s = spanOf(record);
    const double length = s.bottom - s.top;
    // A step never goes against its own direction: an entry already beyond a bound it
    // steps towards stays where it is.
    switch (nudge) {
        case EntryNudge::Earlier: {
            const double top = std::min(s.top, movedTop(s.top - kNudgeStep, length));
            return withSpan(record, top, top + length);
        }
        case EntryNudge::Later: {
            const double top = std::max(s.top, movedTop(s.top + kNudgeStep, length));
            return withSpan(record, top, top + length);
        }
        case EntryNudge::EndEarlier:
            return withSpan(
                record, s.top,
                std::min(s.bottom, std::max(s.bottom - kNudgeStep, std::max(s.top, kEarliestY))));
        case EntryNudge::EndLater:
            return withSpan(record, s.top,
                            std::max(s.bottom, std::min(s.bottom + kNudgeStep, kLatestY)));
        case EntryNudge::DayBefore:
        case EntryNudge::DayAfter: {
            const std::optional<int> day = dayOfRecordX(record.x);
            if (!day) return record;
            const int to = std::clamp(*day + (nudge == EntryNudge::DayAfter ? 1 : -1), 1, 7);
            return onDay(record, to, monday);
        }
    }
    return record;
}

std::string movedRecordBytes(std::string_view stored, const storage::ScheduleRecord& moved) {
    if (stored.size() != storage::ScheduleRecord::kSize) throw DiaryError(err::InvalidArgument);
    // Bytes 0-5 hold x, y1 and y2; bytes 50-57 the date (week_file.h).
    std::string head;
    storage::putI16(head, moved.x);
    storage::putI16(head, moved.y1);
    storage::putI16(head, moved.y2);
    std::string date;
    storage::putF64(date, moved.date);
    std::string bytes(stored);
    bytes.replace(0, head.size(), head);
    bytes.replace(storage::ScheduleRecord::kSize - date.size(), date.size(), date);
    return bytes;
}

std::string dragTimesText(double y1, double y2) {
    const auto text = [](double y) {
        const TimeOfDay t = typedTime(toY(y));
        return std::to_string(t.hour) + ":" + (t.minute < 10 ? "0" : "") + std::to_string(t.minute);
    };
    return text(y1) + "～" + text(y2);
}

}  // namespace diary::week
