// The memo dialog's and the holiday editor's writes as steps of the one history: each taken
// back from the Edit menu puts the file back byte for byte, and the window shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>

#include "holidays/holiday_editor.h"
#include "memo_world.h"
#include "storage/holiday_file.h"
#include "support_qt/qt_input.h"

namespace diary::testing {
namespace {

namespace fs = std::filesystem;

class UndoStepsTest : public ::testing::Test {
  protected:
    fs::path memoFile() const { return w.home() / "Data" / "2000" / "200002.dat1"; }
    fs::path holidayFile() const { return storage::holidayFilePath(w.home()); }
    QAction* action(const QWidget& window, const char* name) const {
        return window.findChild<QAction*>(QLatin1String(name));
    }

    MemoWorld w{2000, 2, 10};
};

TEST_F(UndoStepsTest, AMemoIsAStepTheMonthWindowTakesBack) {
    MonthWindow& month = w.openMonth();
    pressMemoLine(month, 10, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("会議")); });
    const std::string first = readFileBytes(memoFile());
    pressMemoLine(month, 10, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("歯医者")); });
    ASSERT_NE(readFileBytes(memoFile()), first);
    QAction* undo = action(month, "undoAction");
    EXPECT_EQ(undo->text(), QStringLiteral("元に戻す(&U)：2月10日のメモの変更"));
    EXPECT_EQ(undo->toolTip(), QStringLiteral("元に戻す：2月10日のメモの変更"));

    undo->trigger();
    EXPECT_EQ(readFileBytes(memoFile()), first);
    EXPECT_TRUE(month.Label5[10]->text().startsWith(QStringLiteral("会議")));
    undo->trigger();
    // The first memo made the file: taken back, there is none again.
    EXPECT_FALSE(std::filesystem::exists(memoFile()));
    EXPECT_FALSE(undo->isEnabled());
    action(month, "redoAction")->trigger();
    EXPECT_EQ(readFileBytes(memoFile()), first);
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

// Each holiday added, changed or deleted in one opening of the editor is a step of its own.
TEST_F(UndoStepsTest, EachHolidayWriteIsAStep) {
    writeFileBytes(holidayFile(), storage::HolidayRecord{36161.0, "元日"}.encode());
    const std::string before = readFileBytes(holidayFile());
    whenModal<HolidayEditor>([](HolidayEditor& e) {
        e.Text1->setText("05");
        e.Text2->setText("05");
        e.Text3->setText("こども");
        e.Command1->click();                       // add
        QListWidgetItem* item = e.List1->item(0);  // 01/01元日, record 1
        e.List1->setCurrentItem(item);
        item->setSelected(true);
        e.Text3->setText("正月");
        e.Command2->click();  // change
        e.List1->setCurrentItem(e.List1->item(1));
        e.List1->item(1)->setSelected(true);
        e.Command3->click();  // delete 05/05
    });
    w.weekWindow->holidaysAction()->trigger();
    const std::vector<storage::HolidayRecord> now = storage::readHolidays(w.home());
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].name, "正月      ");

    QAction* undo = action(*w.weekWindow, "undoAction");
    const char* names[] = {"祝日「こども」の削除", "祝日「正月」の変更", "祝日「こども」の追加"};
    for (const char* name : names) {
        EXPECT_EQ(undo->text(), QStringLiteral("元に戻す(&U)：") + QString::fromUtf8(name));
        undo->trigger();
    }
    EXPECT_EQ(readFileBytes(holidayFile()), before);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

}  // namespace
}  // namespace diary::testing
