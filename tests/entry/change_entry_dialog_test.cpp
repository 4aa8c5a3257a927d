/*
 * Drives the dialog named Form3, which a right or middle click on a stored entry opens so that it
 * can be changed or deleted. A typical test stores records, calls start(), then clicks at a point
 * given in view units, and a callback works the dialog while it is open. The outcome is read from
 * the week file's bytes, from pixels of the drawn area and from the recorded message boxes. View
 * units run 1000 to a day column, with day 2 at x 1330, and 300 to an hour, with 9:00 at y 1650,
 * so 10:30 is y 2100.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"
#include "week/span_pick.h"

namespace diary::testing {
namespace {

using week::columnX;
using week::yOfTime;

// Returns the index of the checked colour option, or -1 when none is checked. A second checked
// option fails the test here, and the later index is returned.
int selectedOption(EntryDialog* f) {
    int n = -1;
    for (int i = 0; i < 3; ++i) {
        if (f->colorChoices[i]->isChecked()) {
            EXPECT_EQ(n, -1) << "two options selected";
            n = i;
        }
    }
    return n;
}

class ChangeEntryDialogTest : public ::testing::Test {
  protected:
    // A right click at a view point; `drive` gets the dialog it opens.
    bool rightClick(double x, double y, std::function<void(EntryDialog*)> drive = {}) {
        // The driver has to exist before the click, because the dialog is open and worked while
        // click() is still running. Results a test needs from the dialog are therefore copied out
        // inside `drive`.
        ModalDriver driver([&](QWidget* dialog) {
            EntryDialog* f = entryDialogOf(dialog, "Form3");
            if (f && drive) drive(f);
        });
        w.click(Qt::RightButton, x, y);
        return driver.opened();
    }
    // Cuts record n out of the week file, counting from 1 as PickedEntry::record does: record 2 is
    // bytes 58 to 115.
    std::string recordBytes(std::size_t n) const { return w.fileBytes().substr(58 * (n - 1), 58); }

    EntryWorld w;
};

TEST_F(ChangeEntryDialogTest, RightClickInsideABlockOpensItPrefilled) {
    // Stored colour code against the index of the option it checks. Code 7 matches none of the
    // three, so no option may be checked.
    struct {
        const char* name;
        float code;
        int option;
    } cases[] = {{"black", 0, 0}, {"red", 4, 1}, {"blue", 1, 2}, {"otherCode", 7, -1}};
    int d = 1;
    // The cases go to days 1 to 4 in storing order, so day d also holds record number d, which the
    // expected pick below relies on.
    for (const auto& c : cases) w.store(EntryWorld::record(d++, 9, 5, 10, 30, c.code, "abc"));
    w.start();
    d = 1;
    for (const auto& c : cases) {
        QString shown, text;
        // selectedOption never returns -2, so a callback that did not run cannot pass for the -1
        // case.
        int option = -2;
        // 10:00 is y 1950, inside the block from 9:05 (1675) to 10:30 (2100).
        ASSERT_TRUE(rightClick(columnX(d) + 300, yOfTime(10, 0), [&](EntryDialog* f) {
            shown = times(f);
            text = f->text->toPlainText();
            option = selectedOption(f);
        })) << c.name;
        EXPECT_EQ(shown, "9,5,10,30") << c.name << ": a stored minute of 5 shows as 5";
        EXPECT_EQ(text, "abc") << c.name << ": shown without the padding";
        EXPECT_EQ(option, c.option) << c.name;
        PickedEntry expected{EntryWorld::monday(), 0, 0, 0, std::size_t(d), c.code, ""};
        expected.x = columnX(d);
        expected.y1 = yOfTime(9, 5);
        expected.y2 = static_cast<std::int16_t>(yOfTime(10, 30));
        // The pick keeps the stored text at its full 40 bytes, 3 letters and 37 spaces, while the
        // text box shows it trimmed.
        expected.text = "abc" + std::string(37, ' ');
        EXPECT_EQ(w.lastPick, expected) << c.name;
        ++d;
    }
}

TEST_F(ChangeEntryDialogTest, MiddleButtonActsAsARightClick) {
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
    w.start();
    ModalDriver driver([](QWidget*) {});
    w.click(Qt::MiddleButton, 1400, yOfTime(9, 30));
    EXPECT_EQ(driver.windowName(), "Form3");
}

TEST_F(ChangeEntryDialogTest, ClicksOnTheEdgesOrBesideABlockOpenNothing) {
    // 10:10 .. 11:10 lies on whole pixels (y = 2000 and 2300), so a click there reports
    // exactly the block's top and bottom line.
    w.store(EntryWorld::record(2, 10, 10, 11, 10, 0, "x"));
    w.start();
    const QPoint top = w.pixelOf(1400, 2000);
    const QPoint bottom = w.pixelOf(1400, 2300);
    // Makes sure the way from view point to pixel and back loses nothing. If it rounded to 2001,
    // the click would land inside the block and the edge would go untested.
    ASSERT_EQ(w.viewAt(top).y(), 2000);
    ASSERT_EQ(w.viewAt(bottom).y(), 2300);
    // The top and bottom lines themselves do not count as inside, so the hit test must compare
    // strictly.
    for (QPoint p : {top, bottom}) {
        ModalDriver driver([](QWidget*) {});
        QTest::mouseClick(w.form->entryArea(), Qt::RightButton, Qt::NoModifier, p);
        EXPECT_FALSE(driver.opened()) << p.y();
    }
    // The block is 800 wide, from 1330 to 2130, so x 2200 is to the right of it at a height where
    // it would otherwise be hit.
    EXPECT_FALSE(rightClick(2200, yOfTime(10, 40))) << "the next column";
    EXPECT_TRUE(rightClick(1400, 2000 + 20)) << "just inside";
    ModalDriver driver([](QWidget*) {});
    w.form->entryArea()->pressAt(Qt::RightButton, QPointF(7120, 2100));
    EXPECT_FALSE(driver.opened()) << "x = 7120";
}

TEST_F(ChangeEntryDialogTest, OfTwoOverlappingEntriesTheFirstStoredOpens) {
    w.store(EntryWorld::record(3, 9, 0, 12, 0, 0, "first"));
    w.store(EntryWorld::record(3, 10, 0, 11, 0, 4, "second"));
    w.start();
    QString text;
    // 10:30 lies in both blocks, 9:00 to 12:00 and 10:00 to 11:00. File order decides, not the
    // narrower block or the one drawn last.
    ASSERT_TRUE(
        rightClick(2400, yOfTime(10, 30), [&](EntryDialog* f) { text = f->text->toPlainText(); }));
    EXPECT_TRUE(text.startsWith("first"));
    EXPECT_EQ(w.lastPick.record, 1u);
}

TEST_F(ChangeEntryDialogTest, ChangeRewritesTheRecordInPlaceAndRedrawsIt) {
    w.store(EntryWorld::record(2, 8, 0, 8, 30, 0, "one"));
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "two"));
    w.store(EntryWorld::record(2, 12, 0, 13, 0, 1, "three"));
    w.start();
    // Copies of the neighbours taken before the change, to show afterwards that rewriting record 2
    // touched no byte of them.
    const std::string first = recordBytes(1);
    const std::string third = recordBytes(3);
    ASSERT_TRUE(rightClick(1400, yOfTime(9, 30), [&](EntryDialog* f) {
        f->endHour->setText("11");
        f->endMinute->setText("15");
        QTest::mouseClick(f->colorChoices[1], Qt::LeftButton);
        f->text->setPlainText(QStringLiteral("会議"));
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    }));
    // Still three records of 58 bytes: the change overwrites its slot and does not append.
    ASSERT_EQ(w.fileBytes().size(), 3u * 58);
    EXPECT_EQ(recordBytes(1), first);
    EXPECT_EQ(recordBytes(3), third);
    // x 1330, y1 1650 (9:00), y2 2325 (11:15), red, "会議", 30 Dec 2003.
    EXPECT_EQ(recordBytes(2), hexBytes("32 05  72 06  15 09  00 00 80 40  89 EF 8B 63") +
                                  std::string(36, ' ') + hexBytes("00 00 00 00 20 8C E2 40"));
    // 10:30 (y 2100) is below the old end at 10:00 (y 1950), so red here proves that the block was
    // redrawn to its new length. x 1355 is in the fill, x 1330 on the outline.
    EXPECT_EQ(w.pixel(1355, yOfTime(10, 30)), kLightRed);
    EXPECT_EQ(w.pixel(1330, yOfTime(10, 30)), kDarkRed);
    // Drawing the red block must leave the canvas's fill colour at light grey, not at the red it
    // used.
    EXPECT_EQ(w.form->entryArea()->canvas().fillColor(), kLightGrey);
}

TEST_F(ChangeEntryDialogTest, ChangingTheTimesMovesTheBlockAndWipesItsOldPlace) {
    w.store(EntryWorld::record(4, 15, 0, 16, 0, 4, "move"));
    w.start();
    // Shows that the old place was painted to begin with; without this the white pixel expected
    // later would prove nothing.
    ASSERT_EQ(w.pixel(3355, yOfTime(15, 30)), kLightRed);
    ASSERT_TRUE(rightClick(3400, yOfTime(15, 30), [&](EntryDialog* f) {
        f->startHour->setText("17");
        f->endHour->setText("18");
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
    }));
    EXPECT_EQ(w.pixel(3355, yOfTime(15, 30)), kWhite) << "the old place";
    EXPECT_EQ(w.pixel(3355, yOfTime(17, 30)), kLightRed) << "the new place";
    // Reads the file back to check that the record moved along with the drawing: 17:00 is y 4050
    // and 18:00 is y 4350.
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].y1, yOfTime(17, 0));
    EXPECT_EQ(records[0].y2, yOfTime(18, 0));
}

// Colour code 7 checks no option, and storing without choosing one writes code 0. The odd code is
// thus replaced even though the user changed nothing.
TEST_F(ChangeEntryDialogTest, ChangeWithoutAnOptionStoresBlack) {
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 7, "odd"));
    w.start();
    ASSERT_TRUE(rightClick(1400, yOfTime(9, 30), [&](EntryDialog* f) {
        EXPECT_EQ(selectedOption(f), -1);
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
    }));
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].color, 0.0f);
    // A block of colour 0 is filled with light grey, so this is the look of a black entry.
    EXPECT_EQ(w.pixel(1355, yOfTime(9, 30)), kLightGrey);
}

TEST_F(ChangeEntryDialogTest, DeletingTheFirstOfThreeKeepsTheOthersInOrder) {
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 4, "one"));
    w.store(EntryWorld::record(2, 11, 0, 12, 0, 0, "two"));
    w.store(EntryWorld::record(5, 9, 0, 10, 0, 1, "three"));
    w.start();
    const std::string second = recordBytes(2);
    const std::string third = recordBytes(3);
    ASSERT_EQ(w.pixel(1355, yOfTime(9, 30)), kLightRed);
    ASSERT_TRUE(rightClick(1400, yOfTime(9, 30), [&](EntryDialog* f) {
        QTest::mouseClick(f->deleteButton, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    }));
    // The later records move up one slot with their bytes unchanged, leaving 116 bytes.
    EXPECT_EQ(w.fileBytes(), second + third);
    // Wiped 800 wide from the column's x: block and label.
    EXPECT_EQ(w.pixel(1355, yOfTime(9, 30)), kWhite);
    EXPECT_EQ(w.pixel(1330, yOfTime(9, 30)), kWhite);
    // 2125 is just inside the right end of the wiped strip, 1330 + 800 = 2130.
    EXPECT_EQ(w.pixel(2125, yOfTime(9, 30)), kWhite);
    EXPECT_FALSE(w.anyDarkPixel(1330, 1650, 2125, 1950)) << "the label is wiped too";
    // Deleting must not leave its temporary file next to the week file.
    EXPECT_FALSE(std::filesystem::exists(storage::weekTempPath(w.weekFile())));
    // The next right click there finds nothing.
    EXPECT_FALSE(rightClick(1400, yOfTime(9, 30)));
}

// No fixed table of 100 records: the 120th entry of a week opens and is deleted like any.
TEST_F(ChangeEntryDialogTest, AWeekOfMoreThanAHundredEntriesOpensItsLast) {
    // The 119 fillers go to days 1 to 6 in turn, which leaves day 7 to the last entry alone. The
    // click at x 6400 can then hit no other record.
    for (int i = 0; i < 119; ++i) w.store(EntryWorld::record(1 + i % 6, 8, 0, 8, 30, 0, "x"));
    w.store(EntryWorld::record(7, 15, 0, 16, 0, 4, "last"));
    w.start();
    const std::string before = w.fileBytes();
    QString text;
    ASSERT_TRUE(rightClick(6400, yOfTime(15, 30), [&](EntryDialog* f) {
        text = f->text->toPlainText();
        QTest::mouseClick(f->deleteButton, Qt::LeftButton);
    }));
    EXPECT_EQ(w.lastPick.record, 120u);
    EXPECT_TRUE(text.startsWith("last"));
    // The file shrinks from 6960 to 6902 bytes, and the 119 records before the deleted one stay as
    // they were.
    EXPECT_EQ(w.fileBytes(), before.substr(0, 119 * 58));
}

TEST_F(ChangeEntryDialogTest, CancelChangesNeitherFileNorDrawing) {
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 4, "keep"));
    w.start();
    const std::string bytes = w.fileBytes();
    // Taken before the dialog opens, so that the comparison after cancelling covers whatever
    // opening and closing it might leave on the area.
    const QImage before = w.area();
    ASSERT_TRUE(rightClick(1400, yOfTime(9, 30), [&](EntryDialog* f) {
        f->startHour->setText("13");
        f->text->setPlainText("changed");
        QTest::mouseClick(f->colorChoices[2], Qt::LeftButton);
        QTest::mouseClick(f->cancelButton, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
    }));
    EXPECT_EQ(w.fileBytes(), bytes);
    EXPECT_EQ(w.area(), before);
    EXPECT_TRUE(w.world.boxes.shown.empty());
}

// A click that finds no entry still has an effect: looking up the week creates its file with zero
// bytes. start() alone does not, as the first assertion shows.
TEST_F(ChangeEntryDialogTest, RightClickOnAWeekWithoutAFileCreatesItEmpty) {
    w.start();
    ASSERT_FALSE(std::filesystem::exists(w.weekFile()));
    EXPECT_FALSE(rightClick(1400, 2000));
    EXPECT_TRUE(std::filesystem::exists(w.weekFile()));
    EXPECT_EQ(std::filesystem::file_size(w.weekFile()), 0u);
}

TEST_F(ChangeEntryDialogTest, RightClickWhenTheYearFolderIsMissingReportsInTheWeeklyWindow) {
    w.start();
    // Removed after start(), so the lookup made by the click is what meets the missing folder. It
    // must report the error and not create the folder again.
    std::filesystem::remove_all(w.yearFolder());
    EXPECT_FALSE(rightClick(1400, 2000));
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_TRUE(reportedIn(w.world.boxes.shown[0], *w.form));
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith("エラー番号"));
    EXPECT_FALSE(std::filesystem::exists(w.yearFolder()));
}

TEST_F(ChangeEntryDialogTest, RightClickLeavesAStartedPickAsItWas) {
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
    w.start();
    // One left click sets the start of a new entry and waits for its end. Opening a stored entry
    // in between must not drop that start.
    w.clickTime(Qt::LeftButton, 5, 14, 0);
    ASSERT_TRUE(w.form->entryArea()->pendingStart().has_value());
    EXPECT_TRUE(rightClick(1400, yOfTime(9, 30)));
    EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
}

// Mended: entries the area cannot show are drawn as markers at its edges and open from
// there; the Part's drawing put them outside the area, where no click could reach them.
TEST_F(ChangeEntryDialogTest, EntriesOutsideTheAreaOpenFromTheirEdgeMarkers) {
    // 21:20 would fall at y 5350 and 0:00 at y -1050, both beyond the area, so these entries show
    // as markers at y 5285 and 1120.
    w.store(EntryWorld::record(5, 21, 20, 22, 0, 4, "late"));
    w.store(EntryWorld::record(5, 0, 0, 0, 0, 1, "empty hour"));
    w.start();
    EXPECT_EQ(w.pixel(4355, 5285), kLightRed) << "bottom marker";
    EXPECT_EQ(w.pixel(4355, 1120), kLightBlue) << "top marker";

    QString shown;
    ASSERT_TRUE(rightClick(4500, 5285, [&](EntryDialog* f) { shown = times(f); }));
    // The dialog shows the stored times, not the marker's position. A minute of 0 appears as "00",
    // although a minute of 5 appears as "5".
    EXPECT_EQ(shown, "21,20,22,00");
    ASSERT_TRUE(rightClick(4500, 1120, [&](EntryDialog* f) {
        shown = times(f);
        QTest::mouseClick(f->deleteButton, Qt::LeftButton);
    }));
    EXPECT_EQ(shown, "0,00,0,00");
    EXPECT_EQ(w.pixel(4355, 1120), kWhite) << "the deleted marker is wiped";
    // Deleting the top entry must leave the other marker of the same column standing.
    EXPECT_EQ(w.pixel(4355, 5285), kLightRed);
    EXPECT_EQ(storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty).size(), 1u);
}

TEST_F(ChangeEntryDialogTest, APartlyOutsideEntryIsCutAtTheEdgeAndOpensThere) {
    // 6:00 to 8:00 is y 750 to 1350, while the area starts at y 1100. The visible part begins
    // there and takes clicks from just below that line.
    w.store(EntryWorld::record(6, 6, 0, 8, 0, 4, "early"));
    w.start();
    EXPECT_EQ(w.pixel(5355, 1200), kLightRed);
    EXPECT_EQ(w.pixel(5355, 1100), kDarkRed) << "the cut edge has its outline";
    EXPECT_TRUE(rightClick(5400, 1110));
}

// Mended: an entry whose start equals its end opens within five minutes of its line.
TEST_F(ChangeEntryDialogTest, AFlatEntryOpensNearItsLine) {
    w.start();
    // Presses the button that stores the new entry as soon as its dialog opens. The two equal
    // clicks below give start and end the same time.
    ModalDriver pickDriver([](QWidget* d) {
        QTest::mouseClick(static_cast<QPushButton*>(d->findChild<QPushButton*>("Command1")),
                          Qt::LeftButton);
    });
    w.clickTime(Qt::LeftButton, 2, 14, 0);
    w.clickTime(Qt::LeftButton, 2, 14, 0);
    ASSERT_TRUE(pickDriver.opened());
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].y1, records[0].y2);
    // At 5 units a minute, 15 units are 3 minutes and within reach of the line; 45 units are 9
    // minutes and too far.
    EXPECT_TRUE(rightClick(1400, yOfTime(14, 0) + 15));
    EXPECT_TRUE(rightClick(1400, yOfTime(14, 0) - 15));
    EXPECT_FALSE(rightClick(1400, yOfTime(14, 0) + 45));
}

// Mended: "変更" checks a changed time field before anything is written.
TEST_F(ChangeEntryDialogTest, ChangeRefusesAChangedBadFieldAndWritesNothing) {
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
    w.start();
    const std::string bytes = w.fileBytes();
    bool stillOpen = false, focusBack = false;
    QImage before;
    ASSERT_TRUE(rightClick(1400, yOfTime(9, 30), [&](EntryDialog* f) {
        f->endMinute->setText("75");
        before = w.area();
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        // Visibility and focus have to be read inside the callback, because the dialog no longer
        // stands open once rightClick returns.
        stillOpen = f->isVisible();
        focusBack = QApplication::focusWidget() == f->endMinute;
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusBack);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].text, "時間が範囲外です。\r0から59の整数を入力して下さい。");
    EXPECT_EQ(w.fileBytes(), bytes);
    EXPECT_EQ(w.area(), before);
}

TEST_F(ChangeEntryDialogTest, ChangeAndDeleteFailuresAreReportedInTheDialog) {
    // 1 presses the store button, 2 the delete button. A pass ruins its year folder, so each one
    // builds a world of its own.
    for (int button : {1, 2}) {
        EntryWorld world;
        world.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
        world.start();
        QString caption;
        bool stillOpen = false;
        ModalDriver driver([&](QWidget* d) {
            EntryDialog* f = entryDialogOf(d, "Form3");
            // The week's year folder turns into a plain file while the dialog is open.
            std::filesystem::remove_all(world.yearFolder());
            // With a plain file in the folder's place, the week file's path can no longer be
            // opened, so both actions fail.
            writeFileBytes(world.yearFolder(), "not a folder");
            QTest::mouseClick(button == 1 ? f->storeButton : f->deleteButton, Qt::LeftButton);
            caption = f->windowTitle();
            stillOpen = f->isVisible();
        });
        const QImage before = world.area();
        world.click(Qt::RightButton, 1400, yOfTime(9, 30));
        ASSERT_TRUE(driver.opened()) << button;
        // The box is recorded with the error caption on its owner, and the dialog has its own
        // caption again afterwards. The caption is therefore swapped just while the box shows.
        EXPECT_NE(caption, "予期せぬエラーの発生") << button << ": the dialog's caption came back";
        EXPECT_TRUE(stillOpen) << button;
        ASSERT_EQ(world.world.boxes.shown.size(), 1u) << button;
        EXPECT_EQ(world.world.boxes.shown[0].ownerCaption, "予期せぬエラーの発生") << button;
        EXPECT_TRUE(world.world.boxes.shown[0].text.startsWith("エラー番号")) << button;
        EXPECT_EQ(world.world.boxes.shown[0].icon, MsgIcon::Exclamation) << button;
        // The failed action must neither remove nor overwrite the file that blocks it.
        EXPECT_EQ(readFileBytes(world.yearFolder()), "not a folder") << button;
        EXPECT_EQ(world.area(), before) << button;
    }
}

TEST_F(ChangeEntryDialogTest, DialogStandsBesideTheEntrysColumn) {
    w.store(EntryWorld::record(3, 9, 0, 10, 0, 0, "x"));
    w.start();
    QPoint at;
    ASSERT_TRUE(rightClick(2400, yOfTime(9, 30), [&](EntryDialog* f) { at = f->pos(); }));
    // The dialog's left edge is 850 right of the column's x, 2330 + 850 = 3180. Its top is 250
    // above the middle of the entry, 1800 - 250 = 1550. The view point is turned into a pixel and
    // then into screen coordinates.
    EXPECT_EQ(at, w.form->entryArea()->mapToGlobal(w.pixelOf(2330 + 850, (1650 + 1950) / 2 - 250)));
}

}  // namespace
}  // namespace diary::testing
