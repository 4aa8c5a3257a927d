#include "week/qt_week_area_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <memory>
#include <vector>

#include "base/dates.h"
#include "drawing/qt_canvas_view.h"
#include "storage/week_file.h"
#include "text/cp932.h"
#include "week/entry_tip.h"
#include "week/key_cursor.h"
#include "week/span_pick.h"
#include "week/week_geometry.h"
#include "week/week_window.h"

namespace diary {
namespace {

QString dayText(Date day) {
    return QString::fromStdString(monthDayWeekdayText(day));
}

QString clockText(double y) {
    const week::TimeOfDay t = week::typedTime(y);
    return QStringLiteral("%1:%2").arg(t.hour).arg(t.minute, 2, 10, QLatin1Char('0'));
}

class AccessibleWeekArea;

// One item of the area: an entry, or the keyboard cursor's slot. Its name and place are
// fixed when it is made; the area makes its items anew when what it shows changes.
class AreaItem : public QAccessibleInterface {
  public:
    AreaItem(AccessibleWeekArea& area, QString name, week::ViewRect place, bool focused)
        : area_(area), name_(std::move(name)), place_(place), focused_(focused) {}

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? name_ : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = focused_;
        return s;
    }

  private:
    AccessibleWeekArea& area_;
    QString name_;
    week::ViewRect place_;
    bool focused_;
};

class AccessibleWeekArea : public QAccessibleWidget {
  public:
    AccessibleWeekArea(CanvasView* view, WeekWindow* window)
        : QAccessibleWidget(view, QAccessible::List, QStringLiteral("週の予定")), window_(window) {}
    ~AccessibleWeekArea() override { dropItems(); }

    CanvasView* view() const { return static_cast<CanvasView*>(widget()); }

    int childCount() const override {
        refresh();
        return static_cast<int>(items_.size());
    }
    QAccessibleInterface* child(int index) const override {
        refresh();
        return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        refresh();
        return slotIndex_ >= 0 ? items_[static_cast<std::size_t>(slotIndex_)] : nullptr;
    }
    int slotIndex() const {
        refresh();
        return slotIndex_;
    }

  private:
    // What the area shows now, as its items' names and places.
    struct Shown {
        std::vector<std::pair<QString, week::ViewRect>> entries;
        std::optional<std::pair<QString, week::ViewRect>> slot;
        bool operator==(const Shown& o) const {
            auto same = [](const auto& a, const auto& b) {
                return a.first == b.first && a.second.x1 == b.second.x1 &&
                       a.second.y1 == b.second.y1 && a.second.x2 == b.second.x2 &&
                       a.second.y2 == b.second.y2;
            };
            if (entries.size() != o.entries.size() || slot.has_value() != o.slot.has_value())
                return false;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                if (!same(entries[i], o.entries[i])) return false;
            }
            return !slot || same(*slot, *o.slot);
        }
    };

    Shown shownNow() const {
        Shown s;
        if (!window_) return s;
        const Date monday = window_->shownMonday();
        std::vector<storage::ScheduleRecord> records;
        try {
            records = storage::readWeek(window_->currentWeekFile(), storage::IfMissing::ReadEmpty);
        } catch (...) {
            // An unreadable week shows no entries to a reader either.
        }
        for (const storage::ScheduleRecord& r : records) {
            const std::optional<int> column = week::columnOfX(r.x);
            if (!column) continue;
            QString tip = QString::fromStdString(week::entryTipText(r));
            tip.replace(QLatin1Char('\n'), QLatin1Char(' '));
            const week::EntryPlace place = week::entryPlace(r);
            const week::ViewRect rect{place.box.x1, place.box.y1,
                                      place.box.x1 + week::kColumnWidth - 260, place.box.y2};
            s.entries.emplace_back(
                dayText(addDays(monday, *column - 1)) + QLatin1Char(' ') + tip.trimmed(), rect);
        }
        if (const std::optional<week::KeySlot> k = window_->keySlot()) {
            const double left = week::columnLeft(k->day);
            s.slot.emplace(
                dayText(addDays(monday, k->day - 1)) + QLatin1Char(' ') + clockText(k->top),
                week::ViewRect{left, k->top, left + week::kColumnWidth, k->bottom()});
        }
        return s;
    }

    void refresh() const {
        Shown now = shownNow();
        if (built_ && now == shown_) return;
        auto* self = const_cast<AccessibleWeekArea*>(this);
        self->dropItems();
        for (const auto& [name, place] : now.entries)
            self->items_.push_back(new AreaItem(*self, name, place, false));
        self->slotIndex_ = -1;
        if (now.slot) {
            self->slotIndex_ = static_cast<int>(self->items_.size());
            self->items_.push_back(new AreaItem(*self, now.slot->first, now.slot->second, true));
        }
        for (QAccessibleInterface* i : self->items_) QAccessible::registerAccessibleInterface(i);
        self->shown_ = std::move(now);
        self->built_ = true;
    }

    void dropItems() {
        for (QAccessibleInterface* i : items_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
        items_.clear();
    }

    QPointer<WeekWindow> window_;
    mutable bool built_ = false;
    mutable Shown shown_;
    std::vector<QAccessibleInterface*> items_;
    int slotIndex_ = -1;
};

bool AreaItem::isValid() const {
    return area_.isValid();
}
QWindow* AreaItem::window() const {
    return area_.window();
}
QAccessibleInterface* AreaItem::parent() const {
    return &area_;
}
QRect AreaItem::rect() const {
    const CanvasView* v = area_.view();
    const QPoint a = v->mapToGlobal(v->toWidget(place_.x1, place_.y1));
    const QPoint b = v->mapToGlobal(v->toWidget(place_.x2, place_.y2));
    return QRect(a, b).normalized();
}

WeekWindow* weekWindowOf(QObject* object) {
    auto* view = qobject_cast<CanvasView*>(object);
    if (!view || view->objectName() != QLatin1String("Picture1")) return nullptr;
    return qobject_cast<WeekWindow*>(view->window());
}

QAccessibleInterface* weekAreaFactory(const QString&, QObject* object) {
    WeekWindow* window = weekWindowOf(object);
    return window ? new AccessibleWeekArea(static_cast<CanvasView*>(object), window) : nullptr;
}

}  // namespace

void installWeekAreaAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&weekAreaFactory);
        return true;
    }();
    (void)installed;
}

void keySlotMoved(WeekWindow& window) {
    if (!QAccessible::isActive() || !window.Picture1) return;
    auto* area =
        dynamic_cast<AccessibleWeekArea*>(QAccessible::queryAccessibleInterface(window.Picture1));
    if (!area) return;
    const int slot = area->slotIndex();
    if (slot < 0) return;
    QAccessibleEvent focus(window.Picture1, QAccessible::Focus);
    focus.setChild(slot);
    QAccessible::updateAccessibility(&focus);
}

}  // namespace diary
