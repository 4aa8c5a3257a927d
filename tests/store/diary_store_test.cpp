// The store's signals: every write, whoever makes it through the store, is told once, the
// values first and then once per week, memo day and the holiday file it touched.
#include "store/diary_store.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"
#include "support/fakes.h"
#include "support_qt/qt_app.h"

namespace diary::testing {
namespace {

const Date kMonday = ymd(2003, 12, 29);

storage::ScheduleRecord entry(std::int16_t y1) {
    return {1330, y1, static_cast<std::int16_t>(y1 + 150), 0.0f, "e", toOleDate(ymd(2003, 12, 30))};
}

// What a listener heard, in order: "written N" for the values of a write of N records,
// then "week", "memo" and "holidays" with their dates.
struct Heard {
    explicit Heard(DiaryStore& store) {
        QObject::connect(&store, &DiaryStore::written, [this](const store::Changes& c) {
            log.push_back("written " + std::to_string(c.size()));
        });
        QObject::connect(&store, &DiaryStore::weekChanged,
                         [this](Date d) { log.push_back("week " + shortDateText(d)); });
        QObject::connect(&store, &DiaryStore::memoChanged,
                         [this](Date d) { log.push_back("memo " + shortDateText(d)); });
        QObject::connect(&store, &DiaryStore::holidaysChanged,
                         [this] { log.push_back("holidays"); });
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

TEST(DiaryStoreSignals, EachWriteIsToldOncePerFileAndDayAfterItsValues) {
    qtApp();
    TempHome home;
    DiaryStore store(home.path());
    Heard heard(store);
    store::DiaryFiles& files = store.files();

    const struct {
        const char* name;
        std::function<void()> write;
        std::vector<std::string> told;
    } cases[] = {
        {"one entry",
         [&] { files.addEntry(kMonday, entry(1350)); },
         {"written 1", "week 2003/12/29"}},
        {"entries of one week at once",
         [&] {
             files.addEntries(kMonday, {entry(1650), entry(1950), entry(2250)});
         },
         {"written 3", "week 2003/12/29"}},
        {"an entry replaced",
         [&] { files.replaceEntry(kMonday, 2, entry(2550)); },
         {"written 1", "week 2003/12/29"}},
        {"an entry removed",
         [&] { files.removeEntry(kMonday, 1); },
         {"written 1", "week 2003/12/29"}},
        {"memos of two days, one of them twice",
         [&] {
             files.setMemos(
                 {{ymd(2003, 12, 5), "a"}, {ymd(2003, 12, 6), "b"}, {ymd(2003, 12, 5), "c"}});
         },
         {"written 3", "memo 2003/12/05", "memo 2003/12/06"}},
        {"a holiday",
         [&] {
             files.addHoliday({toOleDate(ymd(2003, 1, 1)), "元日"});
         },
         {"written 1", "holidays"}},
        {"a holiday removed", [&] { files.removeHoliday(1); }, {"written 1", "holidays"}},
        {"a refused write", [&] { errorNumberOf([&] { files.removeEntry(kMonday, 9); }); }, {}},
    };
    for (const auto& c : cases) {
        c.write();
        EXPECT_EQ(heard.take(), c.told) << c.name;
    }
    // An undo is a write like any other.
    const store::Change change = files.addEntry(addDays(kMonday, 7), entry(1350));
    heard.take();
    files.revert(change);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"written 1", "week 2004/01/05"}));
}

}  // namespace
}  // namespace diary::testing
