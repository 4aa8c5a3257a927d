#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/dates.h"
#include "drawing/qt_canvas_view.h"
#include "storage/week_file.h"
#include "store/record_change.h"
#include "week/entry_drag.h"
#include "week/key_cursor.h"
#include "week/picked_entry.h"

class QHelpEvent;

namespace diary {

struct AppContext;
class DragOutline;
class FlashMark;
class KeyCursorMark;

// The weekly window's entry area (Picture1, in view units): the seven day columns of
// 8:00-21:00 with their hour strips, the shown week's entries, and what the mouse and the
// keyboard do there: picking a span for a new entry (two clicks), opening the entry under
// the pointer, dragging an entry to another time or day, the keyboard's cursor, the tips
// over entries and the mark that points at one entry.
class WeekEntryArea final : public CanvasView {
    Q_OBJECT
  public:
    WeekEntryArea(AppContext& context, QWidget* parent);

    // The hour numbers of the seven strips (the area's only fixed drawing besides its
    // lines).
    void drawHourNumbers();

    // Clears the area; a start picked in the week shown before is forgotten (the next
    // click starts anew).
    void clear();
    // The week the area belongs to from now on: its Monday and its file.
    void setWeek(Date monday, const std::filesystem::path& file);
    // Draws the week's records (an occurrence of a series with its mark).
    void paintEntries(const std::vector<storage::ScheduleRecord>& records);
    // Clears the area and draws the week's entries again from its file (throws DiaryError).
    void redrawEntries();

    // A press at a view-unit point: left = span picking, others = the hit test (opens the
    // stored entry under it).
    void pressAt(Qt::MouseButton button, QPointF view);
    // The snapped y of the first click of a span while the second is awaited.
    std::optional<double> pendingStart() const;
    // The pending start ends without its mark being wiped (the pointer left the area for
    // the form's own surface).
    void dropPendingStart();
    // The dialog of a new span was cancelled: the span's marks are wiped (the end box and
    // the start mark inside the span).
    void cancelPick();

    // A key pressed in the area: the arrows and PageUp/PageDown move the keyboard's cursor,
    // Enter picks at it or opens the entry under it, Space picks, the menu key opens the
    // entry, Tab and Shift+Tab go from entry to entry, Alt with the arrows moves the entry
    // Tab reached, Esc cancels a drag or a pending start. False for a key it leaves alone.
    bool keyPress(int key, Qt::KeyboardModifiers modifiers);
    // The keyboard cursor's slot while it is shown; none before the first key and after
    // the mouse was used.
    std::optional<week::KeySlot> keySlot() const;
    // Where the keyboard's cursor of `other` stood, for an area made anew at another
    // display scale: its next key goes on from there.
    void takeKeyPlace(const WeekEntryArea& other);

    // Whether an entry is being dragged (pressed and moved beyond the drag distance).
    bool draggingEntry() const { return drag_ && drag_->moving; }

    // Points at one entry for a moment (about two seconds): a marked band over its day
    // column from its top to its bottom, label included. The drawing is not touched.
    void highlightEntry(std::int16_t x, std::int16_t y1, std::int16_t y2);

    // The Monday and the file of the week the area shows (error 13 before the first).
    Date monday() const;
    const std::filesystem::path& weekFile() const { return weekFile_; }

    // Line(i), i = 1..6: the borders between the day columns; Pict(j), j = 1..7: the hour
    // strips.
    QWidget* line(int i) const;
    CanvasView* hourStrip(int j) const;

  signals:
    // A span was picked for a new entry, or a stored entry was hit (`pick.record` set):
    // its dialog is to be shown modally with its top-left corner at `at` (view units).
    void entryPicked(const diary::PickedEntry& pick, QPointF at);
    // The text of the status bar's time hint: the time under the pointer, or the times of
    // the entry being dragged.
    void hintChanged(const QString& text);

  protected:
    bool event(QEvent* event) override;

  private:
    // What the store wrote: the entry handed to a dialog is shown at once over its place
    // (week/picked_redraw.h); any other change of the shown week draws its entries again.
    void showWritten(const store::Changes& changes);
    void weekChanged(Date monday);
    void showTimeHint(QPointF view);
    // The tip of the entry under a tip request: false when none is there, so that the
    // area's own tip shows.
    bool showEntryTip(const QHelpEvent& event);
    // Esc after a first click: the start is forgotten and its mark wiped.
    void cancelPendingStart();
    // Hands a pick to its dialog (entryPicked), remembering it while the dialog is open.
    void handOver(const PickedEntry& pick, QPointF at);

    AppContext& context_;
    std::optional<Date> monday_;
    std::filesystem::path weekFile_;
    std::array<QWidget*, 7> lines_{};      // 1..6
    std::array<CanvasView*, 8> strips_{};  // 1..7
    FlashMark* entryMark_ = nullptr;       // made at the first highlightEntry

    // Span picking: on between the first and the second click, with the snapped y of the
    // first click and the column of the click being handled.
    bool startMarked_ = false;
    double startY_ = 0;
    double pickColumn_ = 0;
    // The last pick, as handed over: xx3 column x, yy5 top y, yy2 bottom y (view units),
    // color1 colour code; its record number and text travel in the pick alone.
    double xx3 = 0;
    double yy5 = 0;
    std::int16_t yy2 = 0;
    float color1 = 0;
    // The pick handed to an entry dialog, while that dialog is open.
    std::optional<PickedEntry> handedOver_;

    // The keyboard (week/week_entry_area_keyboard.cpp).
    void setUpKeyboard();
    void showKeyCursor();
    void hideKeyCursor();
    // The y in the cursor's slot at which the hit test finds an entry, if one shows there.
    std::optional<double> entryProbe();
    void pickAtKeySlot();
    void openEntryAtKeySlot();
    void tabToEntry(bool backwards);
    KeyCursorMark* keyCursor_ = nullptr;  // made at the first key
    week::KeySlot keySlot_;
    bool keySlotPlaced_ = false;  // placed by a key (else it first goes to today's 9:00)
    // The entry Tab reached last (its place in the Tab order of that week), while the
    // cursor stays on its slot.
    struct TabPlace {
        std::filesystem::path week;
        std::size_t rank = 0;
        week::KeySlot slot;
    };
    std::optional<TabPlace> tabPlace_;
    QPointF lastMouse_{-1, -1};

    // Moving and resizing entries with the mouse and the keyboard
    // (week/week_entry_area_drag.cpp).
    void setUpDrag();
    // A left press on an entry waits to see whether it becomes a drag; any other press is
    // picking or the hit test at once.
    void entryAreaPress(Qt::MouseButton button, QPointF view);
    void entryAreaMove(QPointF view);
    void entryAreaRelease(Qt::MouseButton button, QPointF view);
    // Ends a drag without storing it (Esc): the week shows as it was.
    void cancelDrag();
    void endDrag();
    void showDragOutline(const storage::ScheduleRecord& outline);
    // Alt with an arrow on the entry Tab reached: moves it or its end (week::EntryNudge).
    bool nudgeEntryAtKeySlot(int key, Qt::KeyboardModifiers modifiers);
    // Writes record n of the shown week, whose bytes were `from`, at the place and day of
    // `to`, when the file still holds `from` there, as one step of the history; the week is
    // drawn again. Nothing is written when the place and the day are those stored.
    void storeEntryChange(std::size_t n, const std::string& from, const storage::ScheduleRecord& to,
                          bool resized);
    struct Drag {
        week::DragGrab grab;
        storage::ScheduleRecord record;  // as read when pressed
        std::string stored;              // its bytes
        Date monday;
        QPointF press;        // view units
        QPoint pressPixel;    // the area's pixels
        bool moving = false;  // beyond the drag distance
    };
    std::optional<Drag> drag_;
    DragOutline* dragOutline_ = nullptr;
};

}  // namespace diary
