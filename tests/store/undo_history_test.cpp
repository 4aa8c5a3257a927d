#include <gtest/gtest.h>

#include <map>

#include "base/diary_error.h"
#include "store/diary_store.h"
#include "store/qt_undo_history.h"
#include "store/step_files_fake.h"
#include "support/fakes.h"
#include "support_qt/qt_app.h"

namespace diary {
namespace {

const Date kMonday{std::chrono::year{2027}, std::chrono::month{1}, std::chrono::day{4}};

class UndoHistoryTest : public ::testing::Test {
  protected:
    UndoHistoryTest() { testing::qtApp(); }

    // Writes `after` over file `name` in memory, whole, and records it as the step `step`.
    void write(const QString& step, const std::string& name, const std::string& after) {
        history.record(step, {files.put(dayOf(name), after)});
    }
    std::optional<std::string> file(const std::string& name) {
        return files.wholeFileContent(dayOf(name));
    }
    // The name the memory holds the file by.
    std::string key(const std::string& name) { return files.wholeFileName(dayOf(name)); }
    // Each name a day of its own.
    Date dayOf(const std::string& name) {
        const auto it = days.try_emplace(name, addDays(kMonday, static_cast<int>(days.size())));
        return it.first->second;
    }

    std::map<std::string, Date> days;

    testing::MemoryStepFiles files;
    UndoHistory history{files};
};

TEST_F(UndoHistoryTest, UndoAndRedoWalkTheStepsWithTheirNames) {
    EXPECT_FALSE(history.canUndo());
    write("予定「歯医者」の追加", "w", "1");
    write("予定「歯医者」の削除", "w", "");
    EXPECT_EQ(history.undoName(), "予定「歯医者」の削除");

    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(file("w"), "1");
    EXPECT_EQ(history.undoName(), "予定「歯医者」の追加");
    EXPECT_EQ(history.redoName(), "予定「歯医者」の削除");
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(file("w"), std::nullopt);
    EXPECT_FALSE(history.canUndo());

    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(file("w"), "");
    EXPECT_FALSE(history.canRedo());
    // A new step after an undo drops what could have been done again.
    ASSERT_EQ(history.undo(), std::nullopt);
    write("予定「会議」の追加", "w", "12");
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.stack().count(), 2);
}

TEST_F(UndoHistoryTest, ARefusedStepLeavesTheHistoryAndTheEarlierStepsStayUsable) {
    write("予定「a」の追加", "week1", "a");
    write("予定「b」の追加", "week2", "b");
    files.files[key("week2")] = "b+sync";  // changed outside after the step

    const std::optional<QString> refusal = history.undo();
    ASSERT_TRUE(refusal);
    EXPECT_TRUE(refusal->startsWith("元に戻せません。")) << refusal->toStdString();
    EXPECT_EQ(file("week2"), "b+sync");
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoName(), "予定「a」の追加");
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(file("week1"), std::nullopt);

    // The same on the redo side: the step taken back last is refused, the one behind it
    // stays to be done again.
    EXPECT_EQ(history.redo(), std::nullopt);
    write("予定「c」の追加", "week3", "c");
    write("予定「d」の追加", "week4", "d");
    ASSERT_EQ(history.undo(), std::nullopt);
    ASSERT_EQ(history.undo(), std::nullopt);
    files.files[key("week3")] = "c by sync";
    EXPECT_TRUE(history.redo());
    EXPECT_EQ(history.redoName(), "予定「d」の追加");
    EXPECT_EQ(history.redo(), std::nullopt);
    EXPECT_EQ(file("week4"), "d");
}

TEST_F(UndoHistoryTest, AFailedWriteKeepsTheStepAndTheFiles) {
    write("予定「a」の追加", "w", "a");
    files.failAtPut = files.puts + 1;
    EXPECT_THROW(history.undo(), DiaryError);
    EXPECT_EQ(file("w"), "a");
    EXPECT_TRUE(history.canUndo());
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(file("w"), std::nullopt);
}

TEST_F(UndoHistoryTest, AGroupIsOneStepAndAWriteOfNothingIsNone) {
    {
        UndoHistory::Group series(history, "予定「朝会」の変更");
        write("", "week1", "1");
        {
            UndoHistory::Group inner(history, "ignored");
            write("", "week2", "2");
        }
        write("", "week1", "11");
        EXPECT_FALSE(history.canUndo());
    }
    EXPECT_EQ(history.stack().count(), 1);
    EXPECT_EQ(history.undoName(), "予定「朝会」の変更");
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(file("week1"), std::nullopt);
    EXPECT_EQ(file("week2"), std::nullopt);

    write("予定「a」の変更", "week1", "");
    write("予定「a」の変更", "week1", "");
    EXPECT_EQ(history.stack().count(), 1);  // the same bytes again: no step
}

TEST_F(UndoHistoryTest, KeepsAtLeastAHundredStepsAndSignalsWhatItPutBack) {
    for (int i = 1; i <= 150; ++i) write("step", "w", std::to_string(i));
    store::Changes put;
    QObject::connect(&history, &UndoHistory::stepTaken, [&](const store::Changes& c) { put = c; });
    int undone = 0;
    while (history.canUndo()) {
        ASSERT_EQ(history.undo(), std::nullopt);
        ++undone;
    }
    EXPECT_EQ(undone, 150);
    EXPECT_EQ(file("w"), std::nullopt);
    // The last write taken back made the file: its inverse removed it.
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].before, "1");
    EXPECT_EQ(put[0].after, std::nullopt);
}

// What the store writes while a Recording is open becomes the user's steps, as far as its
// filter takes them: a write of another week meanwhile (a sync) is not the user's.
TEST(UndoHistoryRecording, TakesTheStoresWritesItsFilterAccepts) {
    testing::qtApp();
    testing::TempHome home;
    DiaryStore store(home.path());
    DiskStepFiles disk(store.files());
    UndoHistory history(disk);
    const Date other = addDays(kMonday, 7);
    storage::ScheduleRecord r{330, 1650, 1950, 4, "歯医者", toOleDate(kMonday)};
    {
        UndoHistory::Recording recording(history, store, [](const store::Change& c) {
            return c.file == store::FileKind::Week && c.date == kMonday;
        });
        store.files().addEntry(kMonday, r);
        store.files().addEntry(other, r);  // not taken
        r.text = "会議";
        store.files().replaceEntry(kMonday, 1, r);
    }
    store.files().removeEntry(kMonday, 1);  // after the recording: not taken
    EXPECT_EQ(history.stack().count(), 2);
    EXPECT_EQ(history.undoName(), "予定「会議」の変更");
    // The delete made after it was not recorded, so the change is refused.
    EXPECT_TRUE(history.undo());
    r.text = "歯医者";
    store.files().addEntry(kMonday, r);
    EXPECT_EQ(history.undoName(), "予定「歯医者」の追加");
    const auto week = storage::weekFilePath(home.path(), kMonday);
    EXPECT_EQ(history.undo(), std::nullopt) << "its file holds again what the add left";
    EXPECT_FALSE(std::filesystem::exists(week)) << "the add made the file";
    EXPECT_EQ(
        storage::readWeek(storage::weekFilePath(home.path(), other), storage::IfMissing::ReadEmpty)
            .size(),
        1u);
}

}  // namespace
}  // namespace diary
