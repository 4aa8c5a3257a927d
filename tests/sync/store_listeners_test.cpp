// Every writer's change of the diary reaches every listener of the store once: the weekly
// window draws it, the sync waits to send it, the reminders plan with it; a dialog, an
// import, a sync and another program writing the file alike.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "entry/entry_dialog.h"
#include "ical/icalendar.h"
#include "reminders/qt_reminder_service.h"
#include "store/diary_store.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"
#include "sync/memory_calendar.h"
#include "sync/qt_sync_controller.h"

namespace diary::testing {
namespace {

// The Monday of the week holding 13 May 2026, the date the window is opened on. The test numbers
// days with Monday as 1, so day 4 is 14 May.
const Date kMonday = ymd(2026, 5, 11);

// Start and end carry neither a Z nor a time zone, so 20260514T090000 means nine o'clock local
// time wherever the test runs. The UID is fixed: two calls describe the same event.
std::string phoneEvent(const std::string& start, const std::string& end) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//EN\r\nBEGIN:VEVENT\r\nUID:p1"
           "\r\nDTSTAMP:20260501T000000Z\r\nDTSTART:" +
           start + "\r\nDTEND:" + end + "\r\nSUMMARY:phone\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST(StoreListeners, EachWritersChangeReachesEveryListenerOnce) {
    WeekWorld w{2026, 5, 13};
    WeekWindow& form = w.start();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    DiaryStore& store = w.world.store;
    // Needed for the last writer, which appends to the week file without going through the store.
    store.watchOutsideChanges();
    sync::SyncController& sync = sync::SyncController::of(form, w.world.context);
    startReminders(*Commands::of(form));
    auto* reminders =
        form.findChild<reminders::ReminderService*>(QStringLiteral("ReminderService"));
    ASSERT_NE(reminders, nullptr);
    std::vector<Date> weeks;
    QObject::connect(&store, &DiaryStore::weekChanged,
                     [&](Date monday) { weeks.push_back(monday); });

    // Each writer writes one entry of the shown week, on day d from 9:00 to 10:00.
    MemoryCalendar phone;
    int uids = 0;
    // Each writer has a day of its own, so an entry drawn by an earlier one cannot satisfy the
    // pixel check of a later one.
    const struct {
        const char* name;
        int day;
        std::function<void()> write;
    } writers[] = {
        {"the entry dialog", 2,
         [&] {
             // Registered before the clicks, because the dialog they bring up is modal and has to
             // be filled in and stored while it is open.
             whenModal<EntryDialog>([](EntryDialog& d) {
                 d.text->setPlainText(QStringLiteral("dialog"));
                 d.storeButton->click();
             });
             const auto at = [&](int h) {
                 return form.entryArea()->toWidget(week::columnX(2) + 25, week::yOfTime(h, 0));
             };
             QTest::mouseClick(form.entryArea(), Qt::LeftButton, Qt::NoModifier, at(9));
             // The two clicks mark the start and the end of the entry in the same column.
             QTest::mouseClick(form.entryArea(), Qt::LeftButton, Qt::NoModifier, at(10));
         }},
        {"an import", 3,
         [&] {
             ical::ImportPlan plan;
             plan.entries.push_back({kMonday, weekRecord(kMonday, 3, 9, 0, 10, 0, 0, "import")});
             ical::applyImport(store.files(), plan);
         }},
        {"a sync", 4,
         [&] {
             phone.add("p1.ics", phoneEvent("20260514T090000", "20260514T100000"));
             sync::SyncOptions options{"https://example.test/cal/",
                                       ymd(2026, 5, 13),
                                       1778500000,
                                       [&uids] { return "uid-" + std::to_string(++uids); },
                                       {}};
             // Gives the sync the same files object the import writes through, the one of the
             // store being listened to.
             options.files = &store.files();
             sync::synchronize(w.home(), phone, options);
         }},
        {"another program", 5,
         [&] {
             storage::appendWeekRecord(storage::weekFilePath(w.home(), kMonday),
                                       weekRecord(kMonday, 5, 9, 0, 10, 0, 0, "outside"));
             // The notice of an outside write arrives through the event loop, so this waits up to
             // five seconds and ends at the first one.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !weeks.empty(); }, 5000));
         }},
    };
    for (const auto& c : writers) {
        // The counters are running totals, so only the difference counts: 3 before the write must
        // be 4 after it.
        const int syncSeen = sync.changesSeen();
        const int remindersSeen = reminders->changesSeen();
        weeks.clear();
        c.write();
        // Lets the event loop run on, so that a second notice for the same write would be counted
        // and the window can repaint.
        QTest::qWait(50);
        // Stops the test here on an empty list, which front() below must not meet.
        ASSERT_EQ(weeks.size(), 1u) << c.name;
        EXPECT_EQ(weeks.front(), kMonday) << c.name;
        // Half past nine is the middle of the entry, clear of its edges.
        EXPECT_EQ(w.areaPixel(week::columnX(c.day) + 25, week::yOfTime(9, 30)),
                  QColor(192, 192, 192))
            << c.name;
        EXPECT_EQ(sync.changesSeen(), syncSeen + 1) << c.name;
        EXPECT_EQ(reminders->changesSeen(), remindersSeen + 1) << c.name;
    }
}

}  // namespace
}  // namespace diary::testing
