// Repeating entries from the entry dialog, as the user makes them: from the keyboard, the
// occurrences' records byte for byte as single entries; the repeat mark; the question
// 「この予定だけ」/「これ以降すべて」/「すべて」 on a change or a delete of an occurrence, each
// checked in the week files and the series file; Esc leaves everything as it was.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <functional>

#include "entry/entry_world.h"
#include "ical/icalendar.h"
#include "ical/series_engine.h"
#include "ical/series_file.h"
#include "store/qt_series_store.h"
#include "store/qt_undo_history.h"
#include "store/undo_step.h"
#include "support/file_faults.h"

namespace diary::testing {
namespace {

using series::Series;

// The weekly window of Wednesday 31 December 2003 with the diary's series linked in.
struct RepeatWorld : EntryWorld {
    RepeatWorld() : service(world.store, world.clock, [] { return series::makeLinkedEngine(); }) {
        world.context.series = &service;
        world.context.history = &history;
    }
    std::vector<storage::ScheduleRecord> weekOf(Date monday) const {
        return storage::readWeek(storage::weekFilePath(home(), monday),
                                 storage::IfMissing::ReadEmpty);
    }
    series::SeriesSet stored() const { return series::loadSeries(home()); }

    SeriesStore service;
    DiskStepFiles stepFiles{world.store.files()};
    UndoHistory history{stepFiles};
};

const Date kFirstMonday = makeDate(2003, 12, 29);
// The horizon of 31 December 2003: a year and a day ahead, to the end of that week.
const Date kHorizon = makeDate(2005, 1, 2);
constexpr int kWeeks = 53;  // Tuesdays from 30 December 2003 to the horizon

Date mondayAfter(int weeks) {
    return addDays(kFirstMonday, 7 * weeks);
}

// Two clicks, the text, Alt+R and three steps down to 「毎週 火曜日」, Ctrl+Enter.
void makeWeeklyFromKeys(RepeatWorld& w, const char* text) {
    ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
        ASSERT_TRUE(f->repeat.has_value());
        QTest::keyClicks(f->text, text);
        QTest::keyClick(f, Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), f->repeat->repeat);
        for (int i = 0; i < 3; ++i) QTest::keyClick(f->repeat->repeat, Qt::Key_Down);
        EXPECT_EQ(f->repeat->repeat->currentText(), QStringLiteral("毎週 火曜日"));
        QTest::keyClick(f->repeat->repeat, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_FALSE(f->isVisible());
    }));
    QCoreApplication::processEvents();
}

TEST(RepeatDialog, FromTheKeyboardEveryOccurrenceIsTheRecordASingleEntryWouldBe) {
    RepeatWorld w;
    w.start();
    makeWeeklyFromKeys(w, "meeting");
    for (int i = 0; i < kWeeks; ++i) {
        const Date monday = mondayAfter(i);
        const auto records = w.weekOf(monday);
        ASSERT_EQ(records.size(), 1u) << shortDateText(monday);
        EXPECT_EQ(records[0].encode(), weekRecord(monday, 2, 9, 0, 10, 0, 0, "meeting").encode())
            << shortDateText(monday);
    }
    EXPECT_TRUE(w.weekOf(mondayAfter(kWeeks)).empty());
    const series::SeriesSet set = w.stored();
    ASSERT_EQ(set.series.size(), 1u);
    EXPECT_EQ(set.series[0].rule, "FREQ=WEEKLY;BYDAY=TU");
    EXPECT_EQ(set.series[0].written.size(), static_cast<std::size_t>(kWeeks));
    EXPECT_EQ(set.series[0].writtenThrough, kHorizon);

    // The block carries the repeat mark (a white notch under its top); its fill below.
    const double x = week::columnX(2) + 25;
    EXPECT_EQ(w.pixel(x, week::yOfTime(9, 0) + 30), kWhite);
    EXPECT_EQ(w.pixel(x, week::yOfTime(9, 30)), kLightGrey);
    EXPECT_EQ(w.service.ruleTextOf(set.series[0].uid), "毎週 火曜日");

    // A far week gets its occurrence when it is shown, written in the background and then
    // drawn with its mark.
    const Date far = makeDate(2007, 6, 4);
    w.form->ShowWeek(far, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.service.working(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.weekOf(far).size(), 1u);
    EXPECT_EQ(w.weekOf(far)[0].encode(), weekRecord(far, 2, 9, 0, 10, 0, 0, "meeting").encode());
    EXPECT_EQ(w.pixel(x, week::yOfTime(9, 0) + 30), kWhite);
    EXPECT_EQ(w.pixel(x, week::yOfTime(9, 30)), kLightGrey);
}

// Another writer of the series file (the iCalendar import, any write through the store)
// reaches the diary's series and the week's repeat marks by itself, with no call to read
// the file again.
TEST(RepeatDialog, TheRepeatMarksFollowEveryWriterOfTheSeriesFile) {
    struct Case {
        const char* name;
        bool madeFirst;  // 「毎週 火曜日」 made from the dialog before the write
        std::function<void(RepeatWorld&)> write;
        bool marked;  // the Tuesday's block carries the mark afterwards
    };
    const Case cases[] = {
        {"Import", false,
         [](RepeatWorld& w) {
             Series s;
             s.uid = "imported@x";
             s.start = makeDate(2003, 12, 30);
             s.rule = "FREQ=WEEKLY;BYDAY=TU";
             s.entry = series::entryValuesOf(weekRecord(kFirstMonday, 2, 9, 0, 10, 0, 0, "lesson"));
             ical::ImportPlan plan;
             plan.series.push_back(s);
             ical::applyImportedSeries(w.world.store.files(), plan, w.service.horizon());
         },
         true},
        {"SeriesFileWithoutTheSeries", true,
         [](RepeatWorld& w) {
             w.world.store.files().putFile(store::FileKind::Series, {},
                                           series::encodeSeries(series::SeriesSet{}));
         },
         false},
    };
    const double x = week::columnX(2) + 25;
    const auto marked = [&](const RepeatWorld& w) {
        return w.pixel(x, week::yOfTime(9, 0) + 30) == kWhite;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatWorld w;
        w.start();
        if (c.madeFirst) {
            makeWeeklyFromKeys(w, "meeting");
            ASSERT_TRUE(marked(w));
        }
        c.write(w);
        EXPECT_EQ(w.service.seriesSet(), w.stored());
        EXPECT_EQ(w.service.seriesSet().series.size(), c.marked ? 1u : 0u);
        // The block drawn again, with or without its mark; the record stays either way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return marked(w) == c.marked; }));
        EXPECT_EQ(w.pixel(x, week::yOfTime(9, 30)), kLightGrey);
        EXPECT_EQ(w.weekOf(kFirstMonday).size(), 1u);
    }
}

TEST(RepeatDialog, WithNoRepeatTheEntryIsASingleOneAndNoSeriesIsKept) {
    RepeatWorld w;
    w.start();
    ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
        QTest::keyClicks(f->text, "single");
        QTest::keyClick(f->text, Qt::Key_Return, Qt::ControlModifier);
    }));
    EXPECT_EQ(w.fileBytes(), weekRecord(kFirstMonday, 2, 9, 0, 10, 0, 0, "single").encode());
    EXPECT_FALSE(std::filesystem::exists(series::seriesFilePath(w.home())));
    EXPECT_TRUE(w.weekOf(mondayAfter(1)).empty());
}

// Each week from the first has on its Tuesday, 9:00 to 10:00, one entry of the text
// given for it ("" for none), byte for byte the record a single entry would be.
template <std::size_t N>
void expectTuesdays(const RepeatWorld& w, const char* const (&texts)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        const Date monday = mondayAfter(static_cast<int>(i));
        const auto records = w.weekOf(monday);
        if (*texts[i] == '\0') {
            EXPECT_TRUE(records.empty()) << i;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << i;
        EXPECT_EQ(records[0].encode(), weekRecord(monday, 2, 9, 0, 10, 0, 0, texts[i]).encode())
            << i;
    }
}

struct ScopeCase {
    const char* name;
    bool remove;
    int answer;  // 0 この予定だけ, 1 これ以降すべて, 2 すべて
    // The text of the occurrence in weeks 0 .. 3 after the third (week 2) is opened:
    // "" for none.
    const char* texts[4];
    std::size_t seriesLeft;
};

TEST(RepeatDialog, TheQuestionOnAChangeOrDeleteReachesTheOccurrencesItNames) {
    const ScopeCase cases[] = {
        {"ChangeThisOnly", false, 0, {"meeting", "meeting", "changed", "meeting"}, 1},
        {"ChangeFollowing", false, 1, {"meeting", "meeting", "changed", "changed"}, 2},
        {"ChangeAll", false, 2, {"changed", "changed", "changed", "changed"}, 1},
        {"DeleteThisOnly", true, 0, {"meeting", "meeting", "", "meeting"}, 1},
        {"DeleteFollowing", true, 1, {"meeting", "meeting", "", ""}, 1},
        {"DeleteAll", true, 2, {"", "", "", ""}, 0},
    };
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatWorld w;
        w.start();
        makeWeeklyFromKeys(w, "meeting");
        w.form->moveDays(14);
        w.world.boxes.choices = {c.answer};
        ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
            ASSERT_TRUE(f->repeat.has_value());
            // The series' rule, to be changed there too.
            EXPECT_TRUE(f->repeat->repeat->isEnabled());
            EXPECT_EQ(f->repeat->repeat->currentText(), QStringLiteral("毎週 火曜日"));
            if (c.remove) {
                QTest::mouseClick(f->deleteButton, Qt::LeftButton);
            } else {
                f->text->setPlainText(QStringLiteral("changed"));
                QTest::mouseClick(f->storeButton, Qt::LeftButton);
            }
        }));
        ASSERT_FALSE(w.world.boxes.shown.empty());
        EXPECT_EQ(w.world.boxes.shown.back().title,
                  QStringLiteral("この予定だけ|これ以降すべて|すべて"));
        expectTuesdays(w, c.texts);
        const series::SeriesSet set = w.stored();
        EXPECT_EQ(set.series.size(), c.seriesLeft);
        if (c.answer == 0 && !set.series.empty()) {
            const Series& s = set.series[0];
            EXPECT_EQ(c.remove ? s.exdates.size() : s.exceptions.size(), 1u);
        }
        EXPECT_EQ(set, w.service.seriesSet());
    }
}

// The files under the home and their bytes (a step puts files back, the folders it made
// stay).
TreePicture filesUnder(const std::filesystem::path& home) {
    TreePicture files = pictureOf(home);
    std::erase_if(files, [](const auto& entry) { return entry.second == "folder"; });
    return files;
}

TEST(RepeatDialog, AMadeOrChangedSeriesIsOneStepOfTheHistory) {
    RepeatWorld w;
    w.start();
    const auto empty = filesUnder(w.home());
    makeWeeklyFromKeys(w, "meeting");
    const auto made = filesUnder(w.home());
    ASSERT_EQ(w.history.stack().count(), 1);
    EXPECT_EQ(w.history.undoName().toStdString(), entryStepName("meeting", EntryStep::Added));

    w.world.boxes.choices = {2};
    ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
        f->text->setPlainText(QStringLiteral("all"));
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
    }));
    ASSERT_EQ(w.history.stack().count(), 2);
    const auto changed = filesUnder(w.home());
    EXPECT_EQ(w.weekOf(mondayAfter(40))[0].text.substr(0, 3), "all");

    // Back: every week and the series file as they were, and the series read again.
    EXPECT_FALSE(w.history.undo());
    EXPECT_EQ(filesUnder(w.home()), made);
    EXPECT_FALSE(w.history.undo());
    EXPECT_EQ(filesUnder(w.home()), empty);
    EXPECT_TRUE(w.service.seriesSet().series.empty());
    EXPECT_FALSE(w.history.redo());
    EXPECT_FALSE(w.history.redo());
    EXPECT_EQ(filesUnder(w.home()), changed);
    ASSERT_EQ(w.service.seriesSet().series.size(), 1u);
    EXPECT_EQ(w.service.seriesSet().series[0].entry.text, "all");
}

struct RuleCase {
    const char* name;
    int week;         // the occurrence opened: the Tuesday of week 0 .. 3
    int repeatSteps;  // steps down (up, when negative) from 「毎週 火曜日」
    int count;        // 「終わり」: after so many times; 0 for 「なし」
    int answer;       // 0 これ以降すべて, 1 すべて
    // The text of the occurrence in weeks 0 .. 5 afterwards: "" for none.
    const char* texts[6];
    // The series file afterwards: each series' first day (as yyyymmdd) and rule.
    std::vector<std::pair<const char*, const char*>> series;
};

TEST(RepeatDialog, TheChangeDialogChangesTheRuleFromAnOccurrenceOnOrForAll) {
    const RuleCase cases[] = {
        {"FollowingEveryOtherWeek",
         2,
         1,
         0,
         0,
         {"meeting", "meeting", "changed", "", "changed", ""},
         {{"20031230", "FREQ=WEEKLY;UNTIL=20040112T235959;BYDAY=TU"},
          {"20040113", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"}}},
        {"AllEveryOtherWeek",
         2,
         1,
         0,
         1,
         {"changed", "", "changed", "", "changed", ""},
         {{"20031230", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"}}},
        // Every other week from the second Tuesday: the series starts a week later.
        {"AllEveryOtherWeekInTheOtherWeeks",
         1,
         1,
         0,
         1,
         {"", "changed", "", "changed", "", "changed"},
         {{"20040106", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"}}},
        {"FollowingThreeTimes",
         2,
         0,
         3,
         0,
         {"meeting", "meeting", "changed", "changed", "changed", ""},
         {{"20031230", "FREQ=WEEKLY;UNTIL=20040112T235959;BYDAY=TU"},
          {"20040113", "FREQ=WEEKLY;COUNT=3;BYDAY=TU"}}},
        {"AllToASingleEntry", 2, -3, 0, 1, {"", "", "changed", "", "", ""}, {}},
        {"FollowingToASingleEntry",
         2,
         -3,
         0,
         0,
         {"meeting", "meeting", "changed", "", "", ""},
         {{"20031230", "FREQ=WEEKLY;UNTIL=20040112T235959;BYDAY=TU"}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatWorld w;
        w.start();
        makeWeeklyFromKeys(w, "meeting");
        const std::string uid = w.stored().series.at(0).uid;
        const auto before = filesUnder(w.home());
        w.form->moveDays(7 * c.week);
        w.world.boxes.choices = {c.answer};
        ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
            f->text->setPlainText(QStringLiteral("changed"));
            QTest::keyClick(f, Qt::Key_R, Qt::AltModifier);
            for (int i = 0; i < std::abs(c.repeatSteps); ++i)
                QTest::keyClick(f->repeat->repeat, c.repeatSteps > 0 ? Qt::Key_Down : Qt::Key_Up);
            if (c.count > 0) {
                QTest::keyClick(f, Qt::Key_U, Qt::AltModifier);
                ASSERT_EQ(QApplication::focusWidget(), f->repeat->end);
                for (int i = 0; i < 2; ++i) QTest::keyClick(f->repeat->end, Qt::Key_Down);
                f->repeat->count->setValue(c.count);
            }
            QTest::keyClick(f->text, Qt::Key_Return, Qt::ControlModifier);
            EXPECT_FALSE(f->isVisible());
        }));
        ASSERT_FALSE(w.world.boxes.shown.empty());
        EXPECT_EQ(w.world.boxes.shown.back().title, QStringLiteral("これ以降すべて|すべて"));
        expectTuesdays(w, c.texts);
        const series::SeriesSet set = w.stored();
        ASSERT_EQ(set.series.size(), c.series.size());
        for (std::size_t i = 0; i < set.series.size(); ++i) {
            EXPECT_EQ(compactDateText(set.series[i].start), c.series[i].first) << i;
            EXPECT_EQ(set.series[i].rule, c.series[i].second) << i;
        }
        // The whole series keeps its UID, so a calendar it is synced with sees it changed.
        if (c.answer == 1 && !set.series.empty()) {
            EXPECT_EQ(set.series[0].uid, uid);
        }
        EXPECT_EQ(set, w.service.seriesSet());
        // One step of the history, which takes it all back.
        ASSERT_EQ(w.history.stack().count(), 2);
        EXPECT_FALSE(w.history.undo());
        EXPECT_EQ(filesUnder(w.home()), before);
    }
}

TEST(RepeatDialog, EscAtTheQuestionChangesNothingAndKeepsTheDialogOpen) {
    RepeatWorld w;
    w.start();
    makeWeeklyFromKeys(w, "meeting");
    const auto before = pictureOf(w.home());
    bool open = false;
    ASSERT_TRUE(openStored(w, [&](EntryDialog* f) {
        QTest::mouseClick(f->deleteButton, Qt::LeftButton);
        open = f->isVisible();
    }));
    EXPECT_TRUE(open);
    EXPECT_EQ(pictureOf(w.home()), before);
}

}  // namespace
}  // namespace diary::testing
