// The week area read through at-spi2: the shown week's entries as the items of a list,
// each named by its day, times and text and placed where it is drawn, and the keyboard
// cursor's slot as the focused item, named by its day and time.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "app/commands.h"
#include "drawing/qt_canvas_view.h"
#include "support_qt/qt_accessibility_bus.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

QRect rectOf(const QJsonObject& node) {
    const QJsonArray r = node.value("rect").toArray();
    return {r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()};
}

TEST(WeekAreaAccessibility, EntriesAreItemsAndTheCursorsSlotIsTheFocusedOne) {
    AccessibilityBus& bus = AccessibilityBus::get();
    if (!bus.missing().isEmpty()) GTEST_SKIP() << "not installed: " << bus.missing().toStdString();
    WeekWorld w(2003, 12, 31);
    const Date monday = ymd(2003, 12, 29);
    w.addEntry(monday, 1, 14, 0, 15, 30, 0, "歯医者");
    w.addEntry(monday, 4, 9, 0, 10, 0, 4, "会議\r\n準備");
    WeekWindow& form = w.start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const QJsonObject area = findNode(bus.tree(), "list", QStringLiteral("週の予定"));
    ASSERT_FALSE(area.isEmpty());
    EXPECT_EQ(namesOfRole(area, "list item"),
              (QStringList{QStringLiteral("12月29日(月) 14:00〜15:30 歯医者"),
                           QStringLiteral("1月1日(木) 9:00〜10:00 会議 準備")}));
    // The entry's item stands where its block is drawn on the screen.
    const QJsonObject dentist =
        findNode(area, "list item", QStringLiteral("12月29日(月) 14:00〜15:30 歯医者"));
    const QPoint block = form.entryArea()->mapToGlobal(
        form.entryArea()->toWidget(week::columnX(1) + 25, week::yOfTime(14, 45)));
    EXPECT_TRUE(rectOf(dentist).contains(block)) << QJsonDocument(dentist).toJson().toStdString();

    // The keyboard's cursor: first at 9:00 of today, then one slot down.
    form.entryArea()->setFocus();
    QTest::keyClick(form.entryArea(), Qt::Key_Down);
    QTest::keyClick(form.entryArea(), Qt::Key_Down);
    const QJsonObject withCursor = findNode(bus.tree(), "list", QStringLiteral("週の予定"));
    const auto focused = findNodes(withCursor, [](const QJsonObject& o) {
        return o.value("role").toString() == "list item" &&
               o.value("states").toArray().contains(QStringLiteral("focused"));
    });
    ASSERT_EQ(focused.size(), 1u) << QJsonDocument(withCursor).toJson().toStdString();
    EXPECT_EQ(focused[0].value("name").toString(), QStringLiteral("12月31日(水) 9:10"));

    // Each move of the cursor is told, with the slot it moved to.
    const QStringList heard = bus.focusEvents([&] {
        QTest::keyClick(form.entryArea(), Qt::Key_Right);
        QTest::qWait(300);  // the listener reads the item's name before the next move
        QTest::keyClick(form.entryArea(), Qt::Key_Down);
    });
    EXPECT_TRUE(heard.contains(QStringLiteral("list item\t1月1日(木) 9:10")))
        << heard.join(" | ").toStdString();
    EXPECT_TRUE(heard.contains(QStringLiteral("list item\t1月1日(木) 9:20")))
        << heard.join(" | ").toStdString();
}

}  // namespace
}  // namespace diary::testing
