#include "memo/qt_month_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <array>
#include <vector>

#include "base/dates.h"
#include "base/diary_error.h"
#include "memo/month_fill.h"
#include "memo/month_window.h"
#include "widgets/qt_accessible_items.h"

namespace diary {
namespace {

// Rows of the grid: the 1st to the 16th down the left column, the rest down the right one.
constexpr int kRows = 16;
constexpr int kColumns = 2;

class GridTable;

// Day `day` of the grid, alive as long as its table.
class GridCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    GridCell(GridTable& table, MonthWindow* month, int day)
        : table_(table), month_(month), day_(day) {}

    bool isValid() const override { return !month_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The day's row as the month window names it (nameDayRows).
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !month_) return {};
        return month_->Label5[static_cast<std::size_t>(day_)]->accessibleName();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Over the day's number and its memo line, where the day cursor is drawn.
    QRect rect() const override {
        if (!month_) return {};
        const auto at = static_cast<std::size_t>(day_);
        const QLabel& number = *month_->Label1[at];
        const QLabel& line = *month_->Label5[at];
        const QRect inClient = number.geometry().united(line.geometry());
        const QWidget& client = *number.parentWidget();
        return {client.mapToGlobal(inClient.topLeft()), inClient.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.focused = month_ && month_->keyDay() == day_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return (day_ - 1) / kRows; }
    int rowIndex() const override { return (day_ - 1) % kRows; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

  private:
    GridTable& table_;
    QPointer<MonthWindow> month_;
    int day_;
};

// The table of the days of the month shown, a child of the month window's client area.
class GridTable final : public QAccessibleInterface, public UnselectableTable {
  public:
    GridTable(QAccessibleWidget& client, MonthWindow* month) : client_(client), month_(month) {
        for (int d = 1; d <= memo::kDayRows; ++d) {
            cells_[static_cast<std::size_t>(d)] = new GridCell(*this, month, d);
            QAccessible::registerAccessibleInterface(cells_[static_cast<std::size_t>(d)]);
        }
    }
    ~GridTable() override {
        for (int d = 1; d <= memo::kDayRows; ++d) {
            QAccessible::deleteAccessibleInterface(
                QAccessible::uniqueId(cells_[static_cast<std::size_t>(d)]));
        }
    }

    // The cell of day `day` while the month shown has that day, else null.
    GridCell* cell(int day) const {
        if (!month_ || day < 1 || day > memo::kDayRows || !month_->dayDate(day)) return nullptr;
        return cells_[static_cast<std::size_t>(day)];
    }

    bool isValid() const override { return !month_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return client_.window(); }
    QAccessibleInterface* parent() const override { return &client_; }
    // The month's days in order.
    QAccessibleInterface* child(int index) const override { return cell(index + 1); }
    int childCount() const override {
        int n = 0;
        while (cell(n + 1)) ++n;
        return n;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int d = 1; d <= memo::kDayRows; ++d) {
            if (cell(d) && cell(d) == child) return d - 1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int d = 1; cell(d); ++d) {
            if (cell(d)->rect().contains(x, y)) return cell(d);
        }
        return nullptr;
    }
    // The month, as its small calendars are named.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !month_) return {};
        try {
            const Date first = month_->firstOfMonth();
            return QStringLiteral("%1年%2月").arg(yearOf(first)).arg(monthOf(first));
        } catch (const DiaryError&) {
            return {};  // no month shown (its load failed)
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QRect r;
        for (int d = 1; cell(d); ++d) r = r.united(cell(d)->rect());
        return r;
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                : nullptr;
    }

    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
        return cell(column * kRows + row + 1);
    }
    int columnCount() const override { return kColumns; }
    int rowCount() const override { return kRows; }

  private:
    QAccessibleWidget& client_;
    QPointer<MonthWindow> month_;
    std::array<GridCell*, memo::kDayRows + 1> cells_{};
};

QWindow* GridCell::window() const {
    return table_.window();
}
QAccessibleInterface* GridCell::parent() const {
    return &table_;
}
QAccessibleInterface* GridCell::table() const {
    return &table_;
}

// The month window's client area: its controls, less the labels of the day rows, and the
// table of the days in their place.
class GridClient final : public QAccessibleWidget {
  public:
    GridClient(QWidget* client, MonthWindow* month)
        : QAccessibleWidget(client, QAccessible::Client), month_(month) {
        table_ = new GridTable(*this, month);
        QAccessible::registerAccessibleInterface(table_);
    }
    ~GridClient() override {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(table_));
    }

    GridTable& table() const { return *table_; }

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> all = children();
        return index >= 0 && index < static_cast<int>(all.size())
                   ? all[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> all = children();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == child) return static_cast<int>(i);
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (table_->rect().contains(x, y)) return table_;
        QAccessibleInterface* at = QAccessibleWidget::childAt(x, y);
        return at && ofDayRow(at->object()) ? table_ : at;
    }

  private:
    // A label of a day's row: its number, its memo line or its 六曜.
    bool ofDayRow(const QObject* object) const {
        if (!month_ || !object) return false;
        for (std::size_t day = 1; day <= memo::kDayRows; ++day) {
            if (object == month_->Label1[day] || object == month_->Label5[day] ||
                object == month_->Rokuyou[day])
                return true;
        }
        return false;
    }
    std::vector<QAccessibleInterface*> children() const {
        std::vector<QAccessibleInterface*> all;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            if (c && !ofDayRow(c->object())) all.push_back(c);
        }
        all.push_back(table_);
        return all;
    }

    QPointer<MonthWindow> month_;
    GridTable* table_ = nullptr;
};

QAccessibleInterface* monthGridFactory(const QString&, QObject* object) {
    auto* client = qobject_cast<QWidget*>(object);
    if (!client || client->objectName() != QLatin1String("client")) return nullptr;
    auto* month = qobject_cast<MonthWindow*>(client->window());
    return month ? new GridClient(client, month) : nullptr;
}

}  // namespace

void installMonthGridAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&monthGridFactory);
        return true;
    }();
    (void)installed;
}

QAccessibleInterface* monthGridCell(MonthWindow& month, int day) {
    auto* client =
        dynamic_cast<GridClient*>(QAccessible::queryAccessibleInterface(month.centralWidget()));
    return client ? client->table().cell(day) : nullptr;
}

}  // namespace diary
