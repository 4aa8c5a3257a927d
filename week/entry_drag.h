#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dates.h"
#include "storage/week_file.h"
#include "week/week_geometry.h"

// Moving and resizing a stored entry of the shown week with the mouse or the keyboard:
// where a press grabs an entry, and the record it becomes. View units throughout; the
// rules read and write no file.
namespace diary::week {

// What a press takes hold of: the whole entry, or the line at its top or bottom.
enum class DragHandle { Body, TopEdge, BottomEdge };

struct DragGrab {
    std::size_t record = 0;  // from 1, file order
    DragHandle handle = DragHandle::Body;
    bool operator==(const DragGrab&) const = default;
};

// A press takes an entry within its shown box (a marker's too) and across the width that
// its block and label take, kGrabWidth from the column's x. Near a shown top or bottom
// line (within `edgeReach` outside the box, and as far inside as a quarter of its height
// allows) it takes that line; a block of no length is taken whole within `edgeReach` of
// its line. Where entries overlap, the one drawn last (the later record)
// is taken, since it is the one seen. Records whose x names no column are never taken.
inline constexpr double kGrabWidth = 700;
std::optional<DragGrab> grabAt(const std::vector<storage::ScheduleRecord>& records, double x,
                               double y, double edgeReach);

// The time rule of the entry dialogs' fields (hours 8 to 21) as the bounds of a drag, on
// the five-minute steps: no edge moves above 8:00 or below 21:55. An entry that lies
// outside them already may be dragged in; one longer than they allow keeps its length.
inline constexpr double kSnapStep = 25;  // five minutes
inline constexpr double kEarliestY = 1350;
inline constexpr double kLatestY = 5525;
// y to the nearest five-minute step, halves downwards ((y - 1050) is a multiple of 25).
double snapDragY(double y);

// The record an entry of the week of `monday` becomes when its handle was pressed at
// `pressY` and the pointer is now at (pointerX, pointerY). A move keeps the entry's length
// and puts its top (a marker's box top) on the nearest five-minute step from where the
// pointer took it, in the day column under the pointer (Monday left of the area, Sunday
// right of it); its date becomes that day's. A resize puts the pressed line on such a step
// and never past the other line (a block of no length is kept). The colour, the text and
// the other line are kept as stored.
storage::ScheduleRecord draggedRecord(const storage::ScheduleRecord& record, DragHandle handle,
                                      double pressY, double pointerX, double pointerY, Date monday);

// The stored record's 58 bytes with the column, the two lines and the date of `moved` put
// in: the colour and the text stay byte for byte as they were, whatever they hold.
std::string movedRecordBytes(std::string_view stored, const storage::ScheduleRecord& moved);

// The keyboard's steps on an entry: ten minutes earlier or later, a day before or after
// in the shown week, its end ten minutes earlier or later. The time rule bounds them as a
// drag's; a day step stops at Monday and Sunday.
enum class EntryNudge { Earlier, Later, DayBefore, DayAfter, EndEarlier, EndLater };
inline constexpr double kNudgeStep = 50;  // ten minutes
storage::ScheduleRecord nudgedRecord(const storage::ScheduleRecord& record, EntryNudge nudge,
                                     Date monday);

// The status bar's text for a span while it is dragged: "14:10～15:40" (UTF-8), the hour
// without and the minute with a leading zero.
std::string dragTimesText(double y1, double y2);

}  // namespace diary::week
