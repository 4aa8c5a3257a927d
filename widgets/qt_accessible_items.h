#pragma once

#include <QAccessibleWidget>
#include <QRect>
#include <QString>
#include <vector>

namespace diary {

// One item of a drawn area as assistive technology sees it: its name, its place in the
// area widget's pixels, and whether it holds the focus.
struct AccessibleItem {
    QString name;
    QRect place;
    bool focused = false;
    // Its row and column from 0 when the area is a table of its items (AccessibleItemsTable),
    // else -1.
    int row = -1;
    int column = -1;
    bool operator==(const AccessibleItem&) const = default;
};

// The accessible interface of a widget that draws its items itself (the week's entries, the
// days of a calendar): its children are leaf items made from what `shownItems` says it
// shows now, made anew whenever that changes.
class AccessibleItemsArea : public QAccessibleWidget {
  public:
    AccessibleItemsArea(QWidget* widget, QAccessible::Role role, const QString& name,
                        QAccessible::Role itemRole);
    ~AccessibleItemsArea() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;
    // The index of the focused item, -1 when none has the focus.
    int focusedIndex() const;

  protected:
    virtual std::vector<AccessibleItem> shownItems() const = 0;
    // The items as they were made last (after childCount or child).
    const std::vector<AccessibleItem>& madeItems() const { return shown_; }

  private:
    void refresh() const;
    void dropItems() const;

    QAccessible::Role itemRole_;
    mutable bool built_ = false;
    mutable std::vector<AccessibleItem> shown_;
    mutable std::vector<QAccessibleInterface*> items_;
};

// The parts of a table's interface for a table that has no caption, summary or row and
// column descriptions, and in which nothing is selected or can be.
class UnselectableTable : public QAccessibleTableInterface {
  public:
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}
};

// An area whose items are the cells of a table of `columns` columns, each at the row and
// column its item gives; as many rows as its items reach.
class AccessibleItemsTable : public AccessibleItemsArea, public UnselectableTable {
  public:
    AccessibleItemsTable(QWidget* widget, const QString& name, int columns);

    void* interface_cast(QAccessible::InterfaceType t) override;

    QAccessibleInterface* cellAt(int row, int column) const override;
    int columnCount() const override { return columns_; }
    int rowCount() const override;

  private:
    int columns_;
};

}  // namespace diary
