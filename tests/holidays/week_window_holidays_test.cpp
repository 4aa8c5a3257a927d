// "祝日設定" from the weekly window: the editor opens modally over it and writes the file;
// the weekly window itself is left as it is.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "drawing/qt_canvas.h"
#include "holidays/holiday_editor.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"

namespace diary::testing {
namespace {

TEST(HolidayEditorFromWeeklyWindow, OpensModallyAt2000Twips_WritesTheFile_LeavesTheWeek) {
    WeekWorld w;  // 31 December 2003
    w.addHoliday(ymd(2003, 5, 3), "Kenpo     ");
    WeekWindow& f = w.start();
    EXPECT_EQ(f.holidaysAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    bool seen = false;
    whenModal<HolidayEditor>([&](HolidayEditor& editor) {
        seen = true;
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("祝日の設定"));
        EXPECT_EQ(editor.parentWidget(), &f);
        EXPECT_EQ(editor.pos(), QPoint(twipsToPixels(2000), twipsToPixels(2000)));
        ASSERT_EQ(editor.List1->count(), 1);
        EXPECT_EQ(editor.List1->item(0)->text(), "05/03Kenpo     ");
        editor.Text1->setText("12");
        editor.Text2->setText("31");
        editor.Text3->setText("Omisoka");
        editor.Command1->click();
        editor.close();  // the close box: the same as キャンセル
    });
    f.holidaysAction()->trigger();
    ASSERT_TRUE(seen);
    EXPECT_EQ(
        readFileBytes(storage::holidayFilePath(w.home())),
        hexBytes("00000000006ee240") + "Kenpo     " + hexBytes("00000000408ce240") + "Omisoka   ");
    // Today, 31 December, is in the shown week; the weekly window is not redrawn.
    EXPECT_EQ(f.header()->dateText(3)->text(), "2003/12/31");
    EXPECT_TRUE(f.header()->holidayName(3)->text().isEmpty());
    EXPECT_EQ(f.holidayList().size(), 1u);
    EXPECT_TRUE(w.world.boxes.shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace diary::testing
