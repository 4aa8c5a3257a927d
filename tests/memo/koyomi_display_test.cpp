// The 六曜 and the era year in the month window, and the menu items 「六曜を表示」 and
// 「和暦を表示」 that show and hide them in both windows at once and are kept in the user's
// settings.
#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>

#include "drawing/qt_canvas.h"
#include "memo/memo_world.h"
#include "storage/memo_file.h"
#include "week/qt_koyomi_setting.h"
#include "widgets/qt_whole_text_label.h"

namespace diary {
namespace {

using testing::MemoWorld;

QAction* item(const QWidget& window, const char* name) {
    QAction* action = window.findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

void addMemo(MemoWorld& w, int y, int m, int day, const std::string& text) {
    storage::makeMemoFolders(w.home(), y);
    storage::appendMemo(storage::memoFilePath(w.home(), y, m),
                        storage::MemoRecord{static_cast<std::int16_t>(day), text});
}

TEST(MonthKoyomi, RokuyouEndsTheRowsTheMemoLeavesRoomIn) {
    MemoWorld w(2012, 5, 10);
    addMemo(w, 2012, 5, 21, "金環日食");
    addMemo(w, 2012, 5, 22, std::string(50, 'W'));  // fills its whole line
    MonthWindow& month = w.openMonth();

    QLabel* eclipse = month.Rokuyou[21];
    EXPECT_EQ(eclipse->text(), QStringLiteral("仏滅"));  // 4月1日
    EXPECT_FALSE(eclipse->isHidden());
    // At the end of its memo line, clear of the memo's text.
    const QLabel* line = month.Label5[21];
    EXPECT_EQ(eclipse->geometry().right(), line->geometry().right() - twipsToPixels(20));
    EXPECT_GT(eclipse->x() + eclipse->width() -
                  QFontMetrics(eclipse->font()).horizontalAdvance(eclipse->text()),
              line->x() + QFontMetrics(line->font()).horizontalAdvance(QStringLiteral("金環日食")));
    EXPECT_EQ(month.Label1[21]->toolTip(), QStringLiteral("旧暦 4月1日 仏滅"));

    // A full line shows both: its memo ends in whole characters short of the 六曜.
    QLabel* full = month.Rokuyou[22];
    EXPECT_FALSE(full->isHidden());
    EXPECT_EQ(full->text(), QStringLiteral("大安"));
    const QLabel* fullLine = month.Label5[22];
    const int memoEnd = fullLine->x() + QFontMetrics(fullLine->font())
                                            .horizontalAdvance(WholeTextLabel::wholeCharacters(
                                                fullLine->text(), fullLine->font(),
                                                fullLine->contentsRect().width()));
    const int nameStart =
        full->geometry().right() + 1 - QFontMetrics(full->font()).horizontalAdvance(full->text());
    EXPECT_LE(memoEnd + twipsToPixels(90), nameStart);
    EXPECT_GT(memoEnd, nameStart - twipsToPixels(400)) << "the memo keeps the rest of its line";
    EXPECT_EQ(month.Label1[22]->toolTip(), QStringLiteral("旧暦 4月2日 大安"));
    month.setChoiceShown(DisplayChoice::Rokuyo, false);
    EXPECT_EQ(fullLine->contentsRect().width(), fullLine->width()) << "no 六曜: the whole line";
    month.setChoiceShown(DisplayChoice::Rokuyo, true);
    // The month's last day exists; the rows past it have none.
    EXPECT_FALSE(month.Rokuyou[31]->isHidden());
    month.nextMonth();  // June: 30 days
    EXPECT_TRUE(month.Rokuyou[31]->isHidden());
    EXPECT_TRUE(month.Label1[31]->toolTip().isEmpty());
}

TEST(MonthKoyomi, EraYearBesideTheYearAndMonth) {
    MemoWorld w(2019, 4, 10);
    MonthWindow& month = w.openMonth();
    EXPECT_EQ(month.Wareki->text(), QStringLiteral("平成31年"));
    month.nextMonth();
    EXPECT_EQ(month.Wareki->text(), QStringLiteral("令和元年"));
    EXPECT_FALSE(month.Wareki->isHidden());
    // The designed labels stay where they are; the era year stands right of the month's
    // number.
    EXPECT_EQ(month.Label6->pos(), QPoint(twipsToPixels(288), twipsToPixels(432)));
    EXPECT_EQ(month.Label4->pos(), QPoint(twipsToPixels(816), twipsToPixels(408)));
    EXPECT_GT(month.Wareki->x(),
              month.Label4->x() +
                  QFontMetrics(month.Label4->font()).horizontalAdvance(month.Label4->text()));
}

TEST(KoyomiMenuItems, ShowAndHideInBothWindowsAndAreKept) {
    MemoWorld w(2012, 5, 10);
    MonthWindow& month = w.openMonth();
    for (const char* name : {"mnuFileRokuyou", "mnuFileWareki"}) {
        for (const QWidget* window : {static_cast<const QWidget*>(w.weekWindow.get()),
                                      static_cast<const QWidget*>(&month)}) {
            ASSERT_TRUE(item(*window, name)->isCheckable()) << name;
            EXPECT_TRUE(item(*window, name)->isChecked()) << name << ": on at first";
        }
    }
    w.weekWindow->ShowWeek(
        mondayOf(Date{std::chrono::year{2012}, std::chrono::May, std::chrono::day{21}}),
        w.weekWindow->holidayList());
    ASSERT_FALSE(w.weekWindow->header()->rokuyo(1)->isHidden());

    item(month, "mnuFileRokuyou")->trigger();  // off, from the month window
    EXPECT_FALSE(item(*w.weekWindow, "mnuFileRokuyou")->isChecked());
    for (int d = 1; d <= 7; ++d) EXPECT_TRUE(w.weekWindow->header()->rokuyo(d)->isHidden()) << d;
    EXPECT_TRUE(month.Rokuyou[21]->isHidden());
    EXPECT_TRUE(month.Label1[21]->toolTip().isEmpty());
    EXPECT_FALSE(rokuyoShownSetting(&w.world.userSettings));

    item(*w.weekWindow, "mnuFileWareki")->trigger();  // off, from the weekly window
    EXPECT_FALSE(item(month, "mnuFileWareki")->isChecked());
    EXPECT_TRUE(w.weekWindow->header()->eraYearLabel()->isHidden());
    EXPECT_TRUE(month.Wareki->isHidden());
    EXPECT_FALSE(eraYearShownSetting(&w.world.userSettings));

    // A weekly window made later starts with the kept choices.
    WeekWindow again(w.world.context);
    EXPECT_FALSE(again.choiceShown(DisplayChoice::Rokuyo));
    EXPECT_FALSE(again.choiceShown(DisplayChoice::EraYear));

    item(*w.weekWindow, "mnuFileRokuyou")->trigger();  // on again
    EXPECT_TRUE(item(month, "mnuFileRokuyou")->isChecked());
    EXPECT_FALSE(w.weekWindow->header()->rokuyo(1)->isHidden());
    EXPECT_FALSE(month.Rokuyou[21]->isHidden());
    EXPECT_TRUE(rokuyoShownSetting(&w.world.userSettings));
}

}  // namespace
}  // namespace diary
