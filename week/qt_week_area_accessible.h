#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace diary {

class WeekEntryArea;

// The week area as a screen reader sees it: a list whose items are the shown week's
// entries (「1月4日 14:00～15:30 歯医者」, with their places on the screen) and, while the
// keyboard's cursor shows, its ten-minute slot as the focused item named by its day and
// time. The weekly window installs it for its entry area.
void installWeekAreaAccessible();

// Tells assistive technology that the keyboard's cursor moved to another slot.
void keySlotMoved(WeekEntryArea& area);

}  // namespace diary
