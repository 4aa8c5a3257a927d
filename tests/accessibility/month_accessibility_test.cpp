// The month window read through at-spi2: each day's memo line is named by the day, its
// 六曜, its holiday and its memo without the padding.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "memo/memo_world.h"
#include "drawing/qt_canvas_view.h"
#include "memo/month_window.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "support/dates_errors.h"
#include "support_qt/qt_accessibility_bus.h"

namespace diary::testing {
namespace {

TEST(MonthAccessibility, EachDaysRowIsNamedByItsDayRokuyoHolidayAndMemo) {
    AccessibilityBus& bus = AccessibilityBus::get();
    if (!bus.missing().isEmpty()) GTEST_SKIP() << "not installed: " << bus.missing().toStdString();
    MemoWorld w(2012, 5, 10);
    storage::makeMemoFolders(w.home(), 2012);
    storage::appendMemo(storage::memoFilePath(w.home(), 2012, 5),
                        storage::MemoRecord{21, "金環日食"});
    storage::appendHoliday(w.home(), {toOleDate(ymd(2000, 5, 22)), "記念日"});
    MonthWindow& month = w.openMonth();
    month.show();
    const QJsonObject tree = bus.tree();
    const QStringList labels = namesOfRole(tree, "label");
    for (const char* want : {"5月21日(月) 仏滅 金環日食", "5月22日(火) 大安 記念日"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(want)))
            << want << "\n"
            << labels.join(QLatin1Char('\n')).toStdString();
    }
    // The small calendars: tables of the months before and after, a cell for each day,
    // each where its number is drawn.
    const QJsonObject april = findNode(tree, "table", QStringLiteral("2012年4月"));
    ASSERT_FALSE(april.isEmpty()) << namesOfRole(tree, "table").join(",").toStdString();
    const QStringList days = namesOfRole(april, "table cell");
    ASSERT_EQ(days.size(), 30);
    EXPECT_EQ(days.front(), QStringLiteral("4月1日(日)"));
    EXPECT_EQ(days.back(), QStringLiteral("4月30日(月)"));
    EXPECT_FALSE(findNode(tree, "table", QStringLiteral("2012年6月")).isEmpty());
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
    EXPECT_FALSE(heard.filter(QStringLiteral("label\t5月10日(木)")).isEmpty())
        << heard.join(" | ").toStdString();
    EXPECT_FALSE(heard.filter(QStringLiteral("label\t5月11日(金)")).isEmpty())
        << heard.join(" | ").toStdString();
}

}  // namespace
}  // namespace diary::testing
