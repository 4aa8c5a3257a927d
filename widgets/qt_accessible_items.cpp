/*
 * Turns the list of items a widget draws into accessible child objects. Asking for the count, a
 * child or the focus first runs refresh, which compares shownItems with the list used last and
 * rebuilds the children only when the two differ. That list and the children are caches filled
 * from const methods, and they match index for index. The table variant finds its cells and counts
 * its rows over the same list.
 */
#include "widgets/qt_accessible_items.h"

#include <QWidget>
#include <algorithm>

namespace diary {
namespace {

// A leaf item: fixed when it is made, with no object of its own; a cell of its area's table
// when it has a row.
class ItemInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    ItemInterface(QAccessibleWidget& area, AccessibleItem item, QAccessible::Role role)
        : area_(area), item_(std::move(item)), role_(role) {}

    // An item holds a reference to its area and is valid just as long as the area is, so it must
    // not outlive it.
    bool isValid() const override { return area_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_.window(); }
    QAccessibleInterface* parent() const override { return &area_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? item_.name : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        // The place is kept in the widget's own pixels and mapped at each call, so a moved window
        // needs no rebuild.
        const auto* w = static_cast<const QWidget*>(area_.object());
        return QRect(w->mapToGlobal(item_.place.topLeft()), item_.place.size());
    }
    QAccessible::Role role() const override { return role_; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = item_.focused;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // An item with row -1 is not offered as a cell, so the -1 row and column do not reach a
        // reader as a table position.
        return t == QAccessible::TableCellInterface && item_.row >= 0
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return item_.column; }
    int rowIndex() const override { return item_.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return &area_; }

  private:
    QAccessibleWidget& area_;
    AccessibleItem item_;
    QAccessible::Role role_;
};

}  // namespace

AccessibleItemsArea::AccessibleItemsArea(QWidget* widget, QAccessible::Role role,
                                         const QString& name, QAccessible::Role itemRole)
    : QAccessibleWidget(widget, role, name), itemRole_(itemRole) {}

AccessibleItemsArea::~AccessibleItemsArea() {
    // The items refer back to this area, so they go before it does.
    dropItems();
}

int AccessibleItemsArea::childCount() const {
    refresh();
    return static_cast<int>(items_.size());
}

QAccessibleInterface* AccessibleItemsArea::child(int index) const {
    refresh();
    return index >= 0 && index < static_cast<int>(items_.size())
               ? items_[static_cast<std::size_t>(index)]
               : nullptr;
}

int AccessibleItemsArea::indexOfChild(const QAccessibleInterface* child) const {
    // There is no refresh here, unlike in child: a rebuild would delete the very object the caller
    // is asking about. A child that is not in the current set gives -1.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == child) return static_cast<int>(i);
    }
    return -1;
}

int AccessibleItemsArea::focusedIndex() const {
    refresh();
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        if (shown_[i].focused) return static_cast<int>(i);
    }
    return -1;
}

QAccessibleInterface* AccessibleItemsArea::focusChild() const {
    const int i = focusedIndex();
    // focusedIndex has just refreshed, so its index into shown_ fits items_ too.
    return i >= 0 ? items_[static_cast<std::size_t>(i)] : nullptr;
}

void AccessibleItemsArea::refresh() const {
    std::vector<AccessibleItem> now = shownItems();
    // An empty first list already equals the empty shown_; built_ still lets that first call
    // through.
    if (built_ && now == shown_) return;
    dropItems();
    // The items hand the area out as a non-const parent and table, while refresh has to be const
    // for its callers.
    auto* self = const_cast<AccessibleItemsArea*>(this);
    for (const AccessibleItem& item : now) {
        items_.push_back(new ItemInterface(*self, item, itemRole_));
        // Registering gives the item the id by which dropItems deletes it.
        QAccessible::registerAccessibleInterface(items_.back());
    }
    // Moved only after the loop, which still reads `now`.
    shown_ = std::move(now);
    built_ = true;
}

void AccessibleItemsArea::dropItems() const {
    // This deletes the objects as well as their ids, so a child pointer obtained before a rebuild
    // must not be used after it.
    for (QAccessibleInterface* i : items_)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(i));
    items_.clear();
}

AccessibleItemsTable::AccessibleItemsTable(QWidget* widget, const QString& name, int columns)
    : AccessibleItemsArea(widget, QAccessible::Table, name, QAccessible::Cell), columns_(columns) {}

void* AccessibleItemsTable::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return AccessibleItemsArea::interface_cast(t);
}

QAccessibleInterface* AccessibleItemsTable::cellAt(int row, int column) const {
    // childCount refreshes, so the list read below is current and has `count` entries. A place
    // without an item gives null.
    const int count = childCount();
    for (int i = 0; i < count; ++i) {
        const AccessibleItem& item = madeItems()[static_cast<std::size_t>(i)];
        if (item.row == row && item.column == column) return child(i);
    }
    return nullptr;
}

int AccessibleItemsTable::rowCount() const {
    // Called only for its refresh, since madeItems does not refresh by itself.
    childCount();
    int rows = 0;
    // The highest row plus one: items in rows 0 and 2 make 3 rows, and no items make 0.
    for (const AccessibleItem& item : madeItems()) rows = std::max(rows, item.row + 1);
    return rows;
}

}  // namespace diary
