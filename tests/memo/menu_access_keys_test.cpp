// Every command of both windows' menus is reached by its access key: each shown item has
// one, and no two items of one menu (nor two menus of the bar) share it, so a key runs its
// item instead of moving the highlight between two.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <map>

#include "memo_world.h"
#include "sync/qt_sync_service.h"

namespace diary::testing {
namespace {

// The access key of a caption ("祝日設定(&S)" -> 'S'), or a null character.
QChar accessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toUpper();
        ++i;  // "&&" is an ampersand
    }
    return {};
}

void expectOwnKeys(const QList<QAction*>& items, const QString& where) {
    std::map<QChar, QString> taken;
    for (const QAction* item : items) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QString place = where + QStringLiteral(" > ") + item->text();
        SCOPED_TRACE(place.toStdString());
        const QChar key = accessKey(item->text());
        EXPECT_FALSE(key.isNull()) << "no access key";
        if (!key.isNull()) {
            const auto [at, added] = taken.emplace(key, item->text());
            EXPECT_TRUE(added) << "the key is also " << at->second.toStdString() << "'s";
        }
        if (item->menu()) expectOwnKeys(item->menu()->actions(), place);
    }
}

// A sync that is never run: its items are in the menu.
class NoSync final : public SyncService {
  public:
    void openSettings(WeekWindow&, AppContext&) override {}
    void syncNow(WeekWindow&, AppContext&) override {}
    int commandLine(const QStringList&, const std::filesystem::path&) override { return 0; }
};

TEST(MenuAccessKeys, EveryShownItemHasAKeyOfItsOwnInBothWindows) {
    qtApp();
    TestWorld world;
    NoSync sync;
    world.context.sync = &sync;
    WeekWindow weekly(world.context);
    Commands& commands = wireCommands(weekly);
    weekly.startUp();
    ASSERT_NE(weekly.findChild<QAction*>(QStringLiteral("mnuFileDoukiSettei")), nullptr);
    weekly.monthMemoAction()->trigger();
    MonthWindow& month = *commands.monthWindow();
    expectOwnKeys(weekly.menuBar()->actions(), QStringLiteral("週間予定"));
    expectOwnKeys(month.menuBar()->actions(), QStringLiteral("月間メモ"));
    commands.closeMonthWindow();
}

}  // namespace
}  // namespace diary::testing
