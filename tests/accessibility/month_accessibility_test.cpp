// The month window read through at-spi2: each day's memo line is named by the day, its
// 六曜, its holiday and its memo without the padding.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "memo/memo_world.h"
#include "memo/month_window.h"
#include "storage/holiday_file.h"
#include "storage/memo_file.h"
#include "support/dates_errors.h"
#include "support_qt/qt_accessibility_bus.h"

namespace diary::testing {
namespace {

TEST(MonthAccessibility, EachDaysRowIsNamedByItsDayRokuyoHolidayAndMemo) {
    AccessibilityBus& bus = AccessibilityBus::get();
    if (!bus.missing().isEmpty()) GTEST_SKIP() << "not installed: " << bus.missing().toStdString();
    MemoWorld w(2012, 5, 10);
    storage::makeMemoFolders(w.home(), 2012);
    storage::appendMemo(storage::memoFilePath(w.home(), 2012, 5),
                        storage::MemoRecord{21, "金環日食"});
    storage::appendHoliday(w.home(), {toOleDate(ymd(2000, 5, 22)), "記念日"});
    MonthWindow& month = w.openMonth();
    month.show();
    const QJsonObject tree = bus.tree();
    const QStringList labels = namesOfRole(tree, "label");
    for (const char* want : {"5月21日(月) 仏滅 金環日食", "5月22日(火) 大安 記念日"}) {
        EXPECT_TRUE(labels.contains(QString::fromUtf8(want)))
            << want << "\n"
            << labels.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
}  // namespace diary::testing
