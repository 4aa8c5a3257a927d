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

  private:
    void refresh() const;
    void dropItems() const;

    QAccessible::Role itemRole_;
    mutable bool built_ = false;
    mutable std::vector<AccessibleItem> shown_;
    mutable std::vector<QAccessibleInterface*> items_;
};

}  // namespace diary
