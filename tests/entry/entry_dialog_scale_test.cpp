// Both entry dialogs at a display scale of 200 %, on a screen that holds the windows at it.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QWidget>
#include <map>

#include "drawing/qt_display_scale.h"
#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

namespace diary::testing {
namespace {

// Each control of a dialog as shown: its place and size in pixels and its font's size.
struct Shown {
    QRect geometry;
    double points = 0;
};
std::map<QString, Shown> shownControls(const QWidget& dialog) {
    std::map<QString, Shown> out;
    for (const QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->objectName().isEmpty())
            out[w->objectName()] = {w->geometry(), w->font().pointSizeF()};
    }
    return out;
}

// At 200 % every control of both dialogs is twice as large, in place and type alike: the
// 6-point キャンセル as well as the 9-point rest, and each button's caption shows whole.
TEST(EntryDialogLayout, AtTwiceTheScaleEveryControlAndItsTypeIsTwiceAsLarge) {
    struct Case {
        const char* name;
        bool stored;
    };
    for (const Case& c : {Case{"new entry", false}, Case{"stored entry", true}}) {
        SCOPED_TRACE(c.name);
        std::map<int, std::map<QString, Shown>> at;
        for (int percent : {100, 200}) {
            setDisplayScalePercent(percent);
            EntryWorld w;
            if (c.stored) w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
            w.start();
            ModalDriver driver([&](QWidget* d) {
                at[percent] = shownControls(*d);
                // The buttons' captions show whole at either scale.
                for (const QPushButton* b : d->findChildren<QPushButton*>()) {
                    const QRect ink = b->fontMetrics().tightBoundingRect(b->text());
                    EXPECT_LE(ink.width(), b->width() - 4) << b->text().toStdString();
                    EXPECT_LE(ink.height(), b->height() - 4) << b->text().toStdString();
                }
            });
            if (c.stored) {
                w.click(Qt::RightButton, 1400, week::yOfTime(9, 30));
            } else {
                w.clickTime(Qt::LeftButton, 2, 9, 0);
                w.clickTime(Qt::LeftButton, 2, 10, 0);
            }
            ASSERT_TRUE(driver.opened());
        }
        setDisplayScalePercent(100);
        ASSERT_EQ(at[100].size(), at[200].size());
        ASSERT_TRUE(at[100].count(QStringLiteral("Command3")));
        EXPECT_EQ(at[200][QStringLiteral("Command3")].points, 12.0);
        for (const auto& [name, one] : at[100]) {
            SCOPED_TRACE(name.toStdString());
            const Shown& two = at[200][name];
            EXPECT_DOUBLE_EQ(two.points, 2 * one.points);
            EXPECT_NEAR(two.geometry.x(), 2 * one.geometry.x(), 1);
            EXPECT_NEAR(two.geometry.y(), 2 * one.geometry.y(), 1);
            EXPECT_NEAR(two.geometry.width(), 2 * one.geometry.width(), 1);
            EXPECT_NEAR(two.geometry.height(), 2 * one.geometry.height(), 1);
        }
    }
}

}  // namespace
}  // namespace diary::testing
