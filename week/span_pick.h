#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "storage/week_file.h"
#include "week/week_geometry.h"

// The rules of the mouse in the week area: picking a span with two left clicks, and
// finding the stored entry under a click of another button. View units throughout.
namespace diary::week {

// Both kinds of click count only inside 120 <= x <= 7120 and 1100 <= y <= 5300, bounds
// included.
bool inPickArea(double x, double y);

// A picked y goes to the nearest multiple of 50 (ten minutes), halves upwards: the
// "#0" of 2 * y * 0.01, times 50. 1125 -> 1150, 1124.9 -> 1100; 1100 .. 5300 stay in
// 1100 .. 5300.
double snapPickY(double y);

// Column x (330 .. 6330) of a picked point: bands of 1000 from x = 120; the right edge
// x = 7120 still counts as Sunday.
double pickColumnX(double x);

// Column value of a hit-test click: 1000 * floor((x - 120) * 0.001) + 330, so x = 7120
// gives 7330, which no entry has.
double hitColumnX(double x);

// Where an entry is drawn and where a click finds it. An entry that the area cannot show
// (it ends at or before 7:10, y2 <= 1100, or starts at or after 21:10, y1 >= 5300) is a
// marker box at the top or bottom edge of its column; one only partly outside is its
// block cut at the area's edge. The stored y1 and y2 are never changed by this.
enum class EntryShape { Block, ClippedBlock, TopMarker, BottomMarker };

inline constexpr double kMarkerHeight = 50;  // view units: ten minutes
// A block of no height (start = end) is found this far above and below its line.
inline constexpr double kFlatHitReach = 25;
// Label height of the 7-point entry texts, to keep a marker's label inside the area.
inline constexpr double kLabelHeight = 140;
// The narrowest wipe of an entry's place (a change's 700): narrower wipes are of a span's
// marks, which have no label.
inline constexpr double kEntryWipeWidth = 700;
// How far right of its block the label of a text reaches: its first five characters at
// 7 points, 140 units (an em) for a full-width character and 70 for a half-width one, and
// a pixel of the antialiased edge.
double labelReach(std::string_view text);

struct EntryPlace {
    EntryShape shape = EntryShape::Block;
    ViewRect box;     // the box to draw: x .. x + 50, top .. bottom
    ViewPoint label;  // top-left corner of the label
};
// y1 and y2 may come in either order (a damaged file); the smaller is the top.
EntryPlace entryPlace(const storage::ScheduleRecord& record);

// The rectangle that wipes an entry from the area, `width` units wide from x: its stored
// place for an entry wholly inside; for a marker or a cut block, what was drawn of it
// (the box and its label). A wipe of an entry's place (kEntryWipeWidth or more) also takes
// the height of its label, which reaches past a short block's top and bottom.
ViewRect wipeRect(double x, double y1, double y2, double width);

// The first record (from 1, file order) that a non-left click at (x, y) hits, 0 for none.
// A record is hit when its x equals the column value of the click and y lies strictly
// inside its shown box (a click on its top or bottom line misses), a flat block within
// 25 units of its line, a marker anywhere in its box from the area's edge. Anywhere
// across the column's band counts, also right of the block over its label. Clicks outside
// the area hit nothing.
std::size_t hitRecord(const std::vector<storage::ScheduleRecord>& records, double x, double y);

}  // namespace diary::week
