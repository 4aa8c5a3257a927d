#include "search/search_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "storage/memo_file.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"

namespace diary {
namespace {

using testing::typeText;
using testing::ymd;

// A diary of two weeks and a month of memos.
class SearchDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        w.addEntry(ymd(2003, 12, 29), 4, 9, 0, 10, 30, 0, "歯医者 定期検診");
        w.addEntry(ymd(2003, 12, 29), 5, 14, 0, 15, 0, 4, "ＡＢＣ商事 打合せ");
        w.addEntry(ymd(2004, 1, 5), 1, 11, 0, 11, 30, 1, "ﾊｲｼｬ 予約の電話");
        storage::makeMemoFolders(w.home(), 2004);
        storage::appendMemo(storage::memoFilePath(w.home(), 2004, 1),
                            storage::MemoRecord{20, "はいしゃ\r\n保険証を忘れずに"});
    }

    // The rows of the list as the user reads them: date, time, text.
    static std::vector<std::string> rows(const SearchDialog& dialog) {
        std::vector<std::string> out;
        const QAbstractItemModel* model = dialog.List1->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->index(r, c).data().toString();
            out.push_back(cells.join(QStringLiteral(" | ")).toStdString());
        }
        return out;
    }

    testing::WeekWorld w;
};

TEST_F(SearchDialogTest, TheListFollowsTheBoxAsTheUserTypes) {
    SearchDialog dialog(w.world.context);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("検索"));
    EXPECT_TRUE(rows(dialog).empty());
    EXPECT_EQ(dialog.Label1->text(), QString());

    typeText(dialog.Text1, QStringLiteral("ハイシャ"));
    EXPECT_EQ(rows(dialog), (std::vector<std::string>{
                                "2004/01/20(火) | メモ | はいしゃ 保険証を忘れずに",
                                "2004/01/05(月) | 11:00～11:30 | ﾊｲｼｬ 予約の電話",
                            }));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("2件"));
    EXPECT_EQ(dialog.List1->model()->index(0, 2).data(Qt::ToolTipRole).toString(),
              QStringLiteral("はいしゃ\n保険証を忘れずに"));

    typeText(dialog.Text1, QStringLiteral("　予約"));  // a second word
    EXPECT_EQ(rows(dialog),
              (std::vector<std::string>{"2004/01/05(月) | 11:00～11:30 | ﾊｲｼｬ 予約の電話"}));

    dialog.Text1->setText(QStringLiteral("abc 歯医者"));
    EXPECT_TRUE(rows(dialog).empty());
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("見つかりません"));

    dialog.Text1->clear();
    EXPECT_TRUE(rows(dialog).empty());
    EXPECT_EQ(dialog.Label1->text(), QString());
}

TEST_F(SearchDialogTest, EnterOrADoubleClickPicksAHitAndCloses) {
    {  // Enter in the box takes the first hit.
        SearchDialog dialog(w.world.context);
        dialog.show();
        typeText(dialog.Text1, QStringLiteral("歯医者"));
        QTest::keyClick(dialog.Text1, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_TRUE(dialog.picked().has_value());
        EXPECT_EQ(dialog.picked()->text, "歯医者 定期検診");
        EXPECT_EQ(dialog.picked()->week, ymd(2003, 12, 29));
        EXPECT_EQ(dialog.picked()->date, ymd(2004, 1, 1));
    }
    {  // The arrow keys walk the list from the box; Enter takes the current hit.
        SearchDialog dialog(w.world.context);
        dialog.show();
        typeText(dialog.Text1, QStringLiteral("はいしゃ"));
        QTest::keyClick(dialog.Text1, Qt::Key_Down);
        QTest::keyClick(dialog.Text1, Qt::Key_Down);  // stays on the last row
        EXPECT_EQ(dialog.List1->currentIndex().row(), 1);
        QTest::keyClick(dialog.Text1, Qt::Key_Up);
        QTest::keyClick(dialog.Text1, Qt::Key_Down);
        QTest::keyClick(dialog.Text1, Qt::Key_Enter);
        ASSERT_TRUE(dialog.picked().has_value());
        EXPECT_EQ(dialog.picked()->text, "ﾊｲｼｬ 予約の電話");
    }
    {  // A double click on a row, and Enter in the list.
        SearchDialog dialog(w.world.context);
        dialog.show();
        dialog.Text1->setText(QStringLiteral("はいしゃ"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeView* list = dialog.List1;
        const QRect second = list->visualRect(list->model()->index(1, 2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        EXPECT_FALSE(dialog.picked().has_value());  // one click only chooses the row
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
        ASSERT_TRUE(dialog.picked().has_value());
        EXPECT_EQ(dialog.picked()->text, "ﾊｲｼｬ 予約の電話");
    }
    {
        SearchDialog dialog(w.world.context);
        dialog.show();
        dialog.Text1->setText(QStringLiteral("はいしゃ"));
        dialog.List1->setFocus();
        QTest::keyClick(dialog.List1, Qt::Key_Return);
        ASSERT_TRUE(dialog.picked().has_value());
        EXPECT_EQ(dialog.picked()->kind, search::HitKind::Memo);
        EXPECT_EQ(dialog.picked()->date, ymd(2004, 1, 20));
    }
}

TEST_F(SearchDialogTest, EnterWithNothingFoundKeepsTheDialogOpen) {
    SearchDialog dialog(w.world.context);
    dialog.show();
    typeText(dialog.Text1, QStringLiteral("散髪"));
    QTest::keyClick(dialog.Text1, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.picked().has_value());
}

}  // namespace
}  // namespace diary
