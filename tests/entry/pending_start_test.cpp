// A first click that was not followed by a second one does not wait for ever: a week
// change or Esc forgets it and wipes its mark, and an entry dialog left without storing
// (キャンセル, Esc, its close box) wipes the picked span. The dialog's caption names the day.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

namespace diary::testing {
namespace {

using week::columnX;
using week::yOfTime;

// Whether the start mark of a first click at h:00 on day d still shows.
bool markShows(const EntryWorld& w, int d, int hour) {
    const double x = columnX(d), y = yOfTime(hour, 0);
    return w.anyDarkPixel(x + 5, y + 5, x + 45, y + 45);
}

TEST(PendingStart, AWeekChangeForgetsTheFirstClick) {
    EntryWorld w;
    w.start();
    w.clickTime(Qt::LeftButton, 1, 9, 0);
    ASSERT_TRUE(w.form->entryArea()->pendingStart().has_value());
    w.form->nextWeekAction()->trigger();
    EXPECT_FALSE(w.form->entryArea()->pendingStart().has_value());
    ModalDriver none([](QWidget*) {});
    w.clickTime(Qt::LeftButton, 5, 19, 0);
    EXPECT_FALSE(none.opened()) << "the click in the next week is a first click";
    EXPECT_TRUE(markShows(w, 5, 19));
}

TEST(PendingStart, EscForgetsTheFirstClickAndWipesItsMark) {
    EntryWorld w;
    w.start();
    w.clickTime(Qt::LeftButton, 2, 11, 0);
    ASSERT_TRUE(markShows(w, 2, 11));
    QTest::keyClick(w.form->entryArea(), Qt::Key_Escape);
    EXPECT_FALSE(w.form->entryArea()->pendingStart().has_value());
    EXPECT_FALSE(markShows(w, 2, 11));
    ModalDriver none([](QWidget*) {});
    w.clickTime(Qt::LeftButton, 2, 13, 0);
    EXPECT_FALSE(none.opened()) << "the next click is a first click again";
}

TEST(PendingStart, ADialogLeftWithoutStoringWipesThePickedSpan) {
    struct Case {
        const char* name;
        void (*leave)(EntryDialog*);
    } cases[] = {
        {"キャンセル", [](EntryDialog* f) { QTest::mouseClick(f->cancelButton, Qt::LeftButton); }},
        {"Esc", [](EntryDialog* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"the close box", [](EntryDialog* f) { f->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWorld w;
        w.start();
        QString caption;
        ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
            caption = f->windowTitle();
            c.leave(f);
        }));
        EXPECT_EQ(caption, QStringLiteral("今日の予定 12月30日(火)"));
        EXPECT_EQ(w.pixel(columnX(2) + 25, yOfTime(9, 30)), kWhite) << "the end box is wiped";
        EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
    }
}

}  // namespace
}  // namespace diary::testing
