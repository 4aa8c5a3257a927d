// What a screen reader finds in the windows and dialogs, read back through at-spi2: every
// field has a name (its label bound to it, or one of its own) and the toolbar pictures are
// push buttons named by their tooltips.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>
#include <memory>

#include "app/commands.h"
#include "entry/entry_dialog.h"
#include "gotodate/go_to_date_dialog.h"
#include "holidays/holiday_editor.h"
#include "ical/qt_ical_dialogs.h"
#include "memo/memo_dialog.h"
#include "memo/month_window.h"
#include "reminders/qt_reminder_settings.h"
#include "search/search_dialog.h"
#include "support/dates_errors.h"
#include "support_qt/qt_accessibility_bus.h"
#include "support_qt/qt_fakes.h"
#include "week/week_geometry.h"
#include "week/week_window.h"

namespace diary::testing {
namespace {

// The node of the dialog or window whose caption is `title`.
QJsonObject windowNamed(const QJsonObject& tree, const QString& title) {
    for (const char* role : {"dialog", "frame"}) {
        const QJsonObject w = findNode(tree, QString::fromLatin1(role), title);
        if (!w.isEmpty()) return w;
    }
    return {};
}

struct Expected {
    const char* window;  // its caption
    const char* role;    // as at-spi2 names it
    QStringList names;   // the nodes of that role within it, in tree order
};

TEST(DialogsAccessibility, EveryFieldHasANameAndTheToolbarPicturesArePushButtons) {
    AccessibilityBus& bus = AccessibilityBus::get();
    if (!bus.missing().isEmpty()) GTEST_SKIP() << "not installed: " << bus.missing().toStdString();
    TestWorld world(2003, 12, 31);
    WeekWindow weekly(world.context);
    Commands& commands = wireCommands(weekly);
    weekly.startUp();
    weekly.show();
    weekly.monthMemoAction()->trigger();  // the month window, for the memo dialog
    MonthWindow& month = *commands.monthWindow();
    weekly.show();  // both windows showing, one tree

    PickedEntry span;
    span.monday = mondayOf(ymd(2003, 12, 31));
    span.x = week::columnX(3);
    span.y1 = 1650;
    span.y2 = 1950;
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(new EntryDialog(world.context, span, &weekly));
    dialogs.emplace_back(new GoToDateDialog(
        world.context, [](Date, const auto&) {}, &weekly));
    dialogs.emplace_back(new HolidayEditor(world.context, &weekly));
    dialogs.emplace_back(new SearchDialog(world.context, &weekly));
    dialogs.emplace_back(new MemoDialog(month));
    dialogs.emplace_back(new reminders::ReminderSettingsDialog(&world.userSettings, &weekly));
    dialogs.emplace_back(new ical::IcalExportDialog(
        world.context, ical::DateRange{ymd(2003, 12, 29), ymd(2004, 1, 4)}, &weekly));
    for (auto& d : dialogs) d->show();

    const QJsonObject tree = bus.tree();
    ASSERT_FALSE(tree.isEmpty()) << "nothing read from the accessibility bus";
    const Expected expected[] = {
        {"今日の予定 12月31日(水)",
         "text",
         {"開始時刻の時", "開始時刻の分", "終了時刻の時", "終了時刻の分", "予定の内容"}},
        {"今日の予定 12月31日(水)", "radio button", {"黒", "赤", "青"}},
        {"指定月日への移動", "text", {"年", "月", "日"}},
        {"祝日の設定", "text", {"月", "日", "祝日の名前"}},
        {"祝日の設定", "list", {"祝日の一覧"}},
        {"検索", "text", {"探す言葉"}},
        {"今日のメモ", "text", {"メモ"}},
        {"通知の設定", "spin button", {"朝の通知の時刻"}},
        {"ルカノート",
         "push button",
         {"印刷する", "メモ画面へ移動", "先月を見る", "先週を見る", "来週を見る", "来月を見る"}},
        {"月間メモ", "push button", {"週スケジュールを見る", "先月を見る", "来月を見る"}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.window) + " " + e.role);
        const QJsonObject w = windowNamed(tree, QString::fromUtf8(e.window));
        ASSERT_FALSE(w.isEmpty()) << QJsonDocument(tree).toJson().left(4000).toStdString();
        QStringList names = namesOfRole(w, QString::fromLatin1(e.role));
        names.removeAll(QString());  // a spin box's own line edit
        EXPECT_EQ(names, e.names) << QJsonDocument(w).toJson().toStdString();
    }
    // The iCalendar range: the boxes stand in a row of their own, apart from its caption.
    const QJsonObject exportDialog = windowNamed(tree, QStringLiteral("iCalendar形式で書き出す"));
    EXPECT_EQ(namesOfRole(exportDialog, "spin button"),
              (QStringList{"期間の始め", "期間の終わり"}));
    dialogs.clear();  // before the month window, the memo dialog's parent
    commands.closeMonthWindow();
}

}  // namespace
}  // namespace diary::testing
