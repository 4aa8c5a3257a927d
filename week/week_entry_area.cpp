#include "week/week_entry_area.h"

#include <QHelpEvent>
#include <algorithm>

#include "base/diary_error.h"
#include "base/palette.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/qt_palette.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "week/picked_redraw.h"
#include "week/qt_area_painter.h"
#include "week/qt_line_control.h"
#include "week/qt_week_faces.h"
#include "week/span_pick.h"
#include "week/week_area.h"
#include "week/week_geometry.h"
#include "widgets/qt_dialog_place.h"

namespace diary {
namespace {

// The area's place on the form's surface, in twips.
QRect areaPlace() {
    return twipsRect(125, 1120, 6995, 4200);
}

struct StripPlace {
    int leftTw;  // from the area's left edge
    int heightTw;
    double scaleLeft;  // x of the strip's left edge in its own units
    double numberX;    // where the hour numbers stand
};
constexpr std::array<StripPlace, 8> kStrips{{
    {0, 0, 0, 0},
    {5, 4608, 120, 140},
    {1016, 4100, 1130, 1140},
    {2017, 4100, 2130, 2140},
    {3018, 4100, 3120, 3140},
    {4019, 4100, 4120, 4140},
    {5020, 4100, 5120, 5140},
    {6016, 4100, 6120, 6140},
}};
constexpr int kStripWidthTw = 165;
constexpr double kStripTop = 600;

}  // namespace

WeekEntryArea::WeekEntryArea(AppContext& context, QWidget* parent)
    // The drawn areas are paper white under the designed colours in every palette: their
    // ink (black entries, labels and hour numbers, red Sundays) is the design's.
    : CanvasView(areaPlace().size(), Qt::white, parent), context_(context) {
    setObjectName(QStringLiteral("Picture1"));
    move(areaPlace().topLeft());
    setToolTip(QStringLiteral("始点と終点をクリックしてください"));
    Canvas& area = canvas();
    area.setScale(week::kViewLeft, week::kViewTop, week::kViewWidth, week::kViewHeight);
    area.setFillColor(toQColor(kLightGrey));
    area.setForeColor(Qt::black);
    // The entry labels are the area's only text.
    area.setFont(week::faceFont(week::kPGothic, 7));
    connect(this, &CanvasView::mousePressed, this, &WeekEntryArea::entryAreaPress);
    connect(this, &CanvasView::mouseMoved, this, &WeekEntryArea::showTimeHint);

    static constexpr std::array<int, 7> kLineX{0, 1000, 2000, 3003, 4000, 5000, 6000};
    // One pixel wide at 100 %, as wide as the scale makes 15 twips otherwise.
    const int lineWidth = std::max(1, twipsToPixels(kTwipsPerPixel));
    for (int i = 1; i <= 6; ++i) {
        lines_[static_cast<std::size_t>(i)] = makeLine(
            this, QStringLiteral("Line%1").arg(i),
            QRect(twipsToPixels(kLineX[static_cast<std::size_t>(i)]), 0, lineWidth, height()),
            Qt::black);
    }
    for (int j = 1; j <= 7; ++j) {
        const StripPlace& s = kStrips[static_cast<std::size_t>(j)];
        auto* strip = new CanvasView(QSize(twipsToPixels(kStripWidthTw), twipsToPixels(s.heightTw)),
                                     Qt::white, this);
        strip->setObjectName(arrayName("Pict", j));
        strip->move(twipsToPixels(s.leftTw), 0);
        strip->canvas().setScale(s.scaleLeft, kStripTop, kStripWidthTw, s.heightTw);
        strip->canvas().setFont(week::faceFont(week::kPGothic, 6));
        // Drawn over the entry area like the lines, so the area's repaint stays one copy.
        strip->setAttribute(Qt::WA_OpaquePaintEvent, false);
        strips_[static_cast<std::size_t>(j)] = strip;
    }
    setUpKeyboard();
    setUpDrag();

    if (context.store) {
        connect(context.store, &DiaryStore::written, this, &WeekEntryArea::showWritten);
        connect(context.store, &DiaryStore::weekChanged, this, &WeekEntryArea::weekChanged);
    }
}

QWidget* WeekEntryArea::line(int i) const {
    if (i < 1 || i > 6) throw DiaryError(err::SubscriptOutOfRange);
    return lines_[static_cast<std::size_t>(i)];
}

CanvasView* WeekEntryArea::hourStrip(int j) const {
    if (j < 1 || j > 7) throw DiaryError(err::SubscriptOutOfRange);
    return strips_[static_cast<std::size_t>(j)];
}

void WeekEntryArea::drawHourNumbers() {
    for (int j = 1; j <= 7; ++j) {
        const StripPlace& place = kStrips[static_cast<std::size_t>(j)];
        Canvas& strip = strips_[static_cast<std::size_t>(j)]->canvas();
        strip.setFontSize(6);
        // The stand-in faces are wider than the face the strips were sized for: narrow the
        // numbers just enough that the widest, " 12", stays inside its strip.
        const double room = place.scaleLeft + kStripWidthTw - place.numberX - 10;
        const double widest = strip.textWidth(QStringLiteral(" 12"));
        if (widest > room) {
            QFont narrow = strip.font();
            narrow.setStretch(static_cast<int>(100.0 * room / widest));
            strip.setFont(narrow);
        }
        paintOps(strip, week::hourNumberOps(place.numberX));
        strips_[static_cast<std::size_t>(j)]->update();
    }
}

Date WeekEntryArea::monday() const {
    if (!monday_) throw DiaryError(err::TypeMismatch);
    return *monday_;
}

void WeekEntryArea::clear() {
    // A pending start belongs to the week it was clicked in: the next click starts anew.
    startMarked_ = false;
    canvas().cls();
    update();
}

void WeekEntryArea::setWeek(Date monday, const std::filesystem::path& file) {
    monday_ = monday;
    weekFile_ = file;
}

void WeekEntryArea::paintEntries(const std::vector<storage::ScheduleRecord>& records) {
    const std::vector<bool> repeats =
        context_.series ? context_.series->repeatsOfWeek(monday(), records) : std::vector<bool>{};
    paintOps(canvas(), week::weekEntryOps(records, week::kAreaEntries, repeats));
    update();
}

void WeekEntryArea::redrawEntries() {
    canvas().cls();
    paintEntries(storage::readWeek(weekFile_, storage::IfMissing::ReadEmpty));
}

void WeekEntryArea::showWritten(const store::Changes& changes) {
    if (!handedOver_ || changes.size() != 1) return;
    const store::Change& change = changes.front();
    if (change.file != store::FileKind::Week || change.date != handedOver_->monday) return;
    paintOps(canvas(), week::pickedEntryWrittenOps(*handedOver_, change));
    update();
}

void WeekEntryArea::weekChanged(Date monday) {
    if (monday != monday_) return;
    // The dialog's own write is shown over its place by showWritten.
    if (handedOver_ && handedOver_->monday == monday) return;
    reportErrors(window(), context_.boxes, [this] { redrawEntries(); });
}

void WeekEntryArea::showTimeHint(QPointF view) {
    // While an entry is dragged the status bar shows its times instead.
    if (draggingEntry()) return;
    emit hintChanged(QString::fromStdString(week::timeHintText(view.y())));
}

bool WeekEntryArea::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && showEntryTip(*static_cast<QHelpEvent*>(event)))
        return true;
    return CanvasView::event(event);
}

}  // namespace diary

#include "moc_week_entry_area.cpp"
