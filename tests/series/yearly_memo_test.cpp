// 「毎年この日に(&Y)」 in the memo dialog: the memo comes back every year on its day, as a
// record of its own in each year's memo file, beside the day's own memo, which it never
// overwrites; the month window shows both, the dialog edits the day's own.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "ical/series_engine.h"
#include "memo/memo_world.h"
#include "storage/memo_file.h"
#include "store/qt_series_store.h"

namespace diary::testing {
namespace {

// The weekly window of 10 February 2000 with the diary's series linked in.
struct YearlyWorld {
    YearlyWorld() : service(world.store, world.clock, [] { return series::makeLinkedEngine(); }) {
        qtApp();
        world.context.series = &service;
        weekWindow = std::make_unique<WeekWindow>(world.context);
        commands = &wireCommands(*weekWindow);
        weekWindow->startUp();
        weekWindow->show();
    }
    ~YearlyWorld() {
        commands->closeMonthWindow();
        weekWindow.reset();
    }
    std::vector<storage::MemoRecord> memos(int year, int month) const {
        return storage::readMemos(storage::memoFilePath(world.home.path(), year, month));
    }

    TestWorld world{2000, 2, 10};
    SeriesStore service;
    std::unique_ptr<WeekWindow> weekWindow;
    Commands* commands = nullptr;
};

TEST(YearlyMemo, ComesBackEveryYearBesideTheDaysOwnMemoWhichItNeverOverwrites) {
    YearlyWorld w;
    w.weekWindow->monthMemoAction()->trigger();
    MonthWindow& month = *w.commands->monthWindow();
    // The day's own memo first, then the yearly one on the same day.
    pressMemoLine(month, 5, [](MemoDialog& d) {
        ASSERT_NE(d.yearly, nullptr);
        typeAndOk(d, QStringLiteral("買い物"));
    });
    const MemoDialogRun run = pressMemoLine(month, 5, [](MemoDialog& d) {
        d.Text1->setPlainText(QStringLiteral("記念日"));
        QTest::mouseClick(d.yearly, Qt::LeftButton);
        EXPECT_TRUE(d.yearly->isChecked());
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    EXPECT_EQ(run.textAtOpen, QStringLiteral("買い物"));
    EXPECT_FALSE(run.stillOpen);

    const auto feb2000 = w.memos(2000, 2);
    ASSERT_EQ(feb2000.size(), 2u);
    EXPECT_EQ(feb2000[0].encode(), (storage::MemoRecord{5, "買い物"}).encode());
    EXPECT_EQ(feb2000[1].encode(), (storage::MemoRecord{5, "記念日"}).encode());
    // Every year up to the horizon, a year after today.
    const auto feb2001 = w.memos(2001, 2);
    ASSERT_EQ(feb2001.size(), 1u);
    EXPECT_EQ(feb2001[0].encode(), (storage::MemoRecord{5, "記念日"}).encode());
    EXPECT_TRUE(w.memos(2002, 2).empty());

    // Both are shown, one after the other; the dialog edits the day's own memo.
    EXPECT_EQ(month.Label5[5]->text(), QStringLiteral("買い物\n記念日"));
    const MemoDialogRun again =
        pressMemoLine(month, 5, [](MemoDialog& d) { typeAndOk(d, QStringLiteral("銀行")); });
    EXPECT_EQ(again.textAtOpen, QStringLiteral("買い物"));
    EXPECT_EQ(w.memos(2000, 2)[0].encode(), (storage::MemoRecord{5, "銀行"}).encode());
    EXPECT_EQ(w.memos(2000, 2)[1].encode(), (storage::MemoRecord{5, "記念日"}).encode());
    EXPECT_EQ(month.Label5[5]->text(), QStringLiteral("銀行\n記念日"));
}

}  // namespace
}  // namespace diary::testing
