// The month window read through at-spi2: its day grid and its small calendars are tables of
// their days, and the day cursor's moves are told.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "drawing/qt_canvas_view.h"
#include "memo/memo_world.h"
#include "memo/month_window.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "support/dates_errors.h"
#include "support_qt/qt_accessibility_bus.h"

namespace diary::testing {
namespace {

// The day grid is a table of 16 rows and 2 columns as it is drawn (the 1st to the 16th down
// the left column), each cell a day named by its day, 六曜, holiday and memo without its
// padding, and placed over its number and memo line; the labels that draw a day's row are
// not read a second time.
TEST(MonthAccessibility, TheDayGridIsATableOfTheDaysNamedByTheirRows) {
    AccessibilityBus& bus = AccessibilityBus::get();
    if (!bus.missing().isEmpty()) GTEST_SKIP() << "not installed: " << bus.missing().toStdString();
    MemoWorld w(2012, 5, 10);
    storage::makeMemoFolders(w.home(), 2012);
    storage::appendMemo(storage::memoFilePath(w.home(), 2012, 5),
                        storage::MemoRecord{21, "金環日食"});
    storage::appendHoliday(w.home(), {toOleDate(ymd(2000, 5, 22)), "記念日"});
    storage::appendHoliday(w.home(), {toOleDate(ymd(2000, 6, 3)), "市民の日"});
    MonthWindow& month = w.openMonth();
    month.setChoiceShown(DisplayChoice::NationalHolidays, true);
    month.show();
    const QJsonObject tree = bus.tree();
    const QJsonObject grid = findNode(tree, "table", QStringLiteral("2012年5月"));
    ASSERT_FALSE(grid.isEmpty()) << namesOfRole(tree, "table").join(",").toStdString();
    const QJsonObject table = grid.value("table").toObject();
    ASSERT_EQ(table.value("rows").toInt(), 16);
    ASSERT_EQ(table.value("columns").toInt(), 2);
    const QJsonArray cells = table.value("cells").toArray();
    const auto at = [&](int row, int column) { return cells[row].toArray()[column].toString(); };
    const struct {
        int row, column;
        const char* name;
    } wanted[] = {
        {0, 0, "5月1日(火) 先勝"},         {15, 0, "5月16日(水) 仏滅"},
        {0, 1, "5月17日(木) 大安"},        {4, 1, "5月21日(月) 仏滅 金環日食"},
        {5, 1, "5月22日(火) 大安 記念日"}, {14, 1, "5月31日(木) 友引"},
    };
    for (const auto& c : wanted) {
        EXPECT_EQ(at(c.row, c.column), QString::fromUtf8(c.name)) << c.row << "," << c.column;
    }
    EXPECT_TRUE(cells[15].toArray()[1].isNull()) << "May has no 32nd";
    EXPECT_EQ(namesOfRole(grid, "table cell").size(), 31);
    EXPECT_TRUE(namesOfRole(tree, "label").filter(QStringLiteral("金環日食")).isEmpty())
        << "the memo line is read twice";
    const QJsonArray first =
        findNode(grid, "table cell", QStringLiteral("5月1日(火) 先勝")).value("rect").toArray();
    ASSERT_EQ(first.size(), 4);
    const QRect number(month.Label1[1]->mapToGlobal(QPoint(0, 0)), month.Label1[1]->size());
    const QRect line(month.Label5[1]->mapToGlobal(QPoint(0, 0)), month.Label5[1]->size());
    EXPECT_EQ(QRect(first[0].toInt(), first[1].toInt(), first[2].toInt(), first[3].toInt()),
              number.united(line));

    // The small calendars: tables of the months before and after, a cell for each day named
    // with its holiday, the national ones and the user's, each where its number is drawn.
    const QJsonObject april = findNode(tree, "table", QStringLiteral("2012年4月"));
    ASSERT_FALSE(april.isEmpty()) << namesOfRole(tree, "table").join(",").toStdString();
    const QStringList days = namesOfRole(april, "table cell");
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.front(), QStringLiteral("4月1日(日)"));
    EXPECT_EQ(days[28], QStringLiteral("4月29日(日) 昭和の日"));
    EXPECT_EQ(days.back(), QStringLiteral("4月30日(月) 休日"));
    const QJsonObject june = findNode(tree, "table", QStringLiteral("2012年6月"));
    ASSERT_FALSE(june.isEmpty());
    EXPECT_EQ(namesOfRole(june, "table cell").value(2), QStringLiteral("6月3日(日) 市民の日"));
    EXPECT_EQ(namesOfRole(june, "table cell").value(3), QStringLiteral("6月4日(月)"));
    // Read as tables: the weekdays from Monday across, the weeks down. April 2012 begins on
    // a Sunday and takes six rows.
    const QJsonObject aprilTable = april.value("table").toObject();
    EXPECT_EQ(aprilTable.value("columns").toInt(), 7);
    EXPECT_EQ(aprilTable.value("rows").toInt(), 6);
    const QJsonArray aprilRows = aprilTable.value("cells").toArray();
    ASSERT_EQ(aprilRows.size(), 6);
    EXPECT_TRUE(aprilRows[0].toArray()[0].isNull()) << "no Monday before the 1st";
    EXPECT_EQ(aprilRows[0].toArray()[6].toString(), QStringLiteral("4月1日(日)"));
    EXPECT_EQ(aprilRows[1].toArray()[0].toString(), QStringLiteral("4月2日(月)"));
    EXPECT_EQ(aprilRows[5].toArray()[0].toString(), QStringLiteral("4月30日(月) 休日"));
    const QJsonArray sunday =
        findNode(april, "table cell", QStringLiteral("4月1日(日)")).value("rect").toArray();
    const QJsonArray monday =
        findNode(april, "table cell", QStringLiteral("4月2日(月)")).value("rect").toArray();
    ASSERT_EQ(sunday.size(), 4);
    ASSERT_EQ(monday.size(), 4);
    EXPECT_GT(sunday[0].toInt(), monday[0].toInt()) << "Sunday stands last in its row";
    EXPECT_GT(monday[1].toInt(), sunday[1].toInt()) << "Monday the 2nd begins the next row";
    const QRect picture(month.Picture3->mapToGlobal(QPoint(0, 0)), month.Picture3->size());
    EXPECT_TRUE(picture.contains(QPoint(sunday[0].toInt(), sunday[1].toInt())));

    // The arrow keys move the day cursor, and each move is told with its day's row.
    month.activateWindow();
    const QStringList heard = bus.focusEvents([&] {
        QTest::keyClick(&month, Qt::Key_Down);  // the cursor shows, on today
        QTest::qWait(300);
        QTest::keyClick(&month, Qt::Key_Down);
    });
    EXPECT_FALSE(heard.filter(QStringLiteral("table cell\t5月10日(木)")).isEmpty())
        << heard.join(" | ").toStdString();
    EXPECT_FALSE(heard.filter(QStringLiteral("table cell\t5月11日(金)")).isEmpty())
        << heard.join(" | ").toStdString();
}

}  // namespace
}  // namespace diary::testing
