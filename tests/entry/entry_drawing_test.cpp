// What the entry dialogs leave on the weekly area, as the user sees it: the white wipe over
// an entry's place (700 units wide on store and change, 800 on delete) and the label of the
// entry they draw (its first five characters).

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

namespace diary::testing {
namespace {

using week::columnX;
using week::yOfTime;

// Tuesday's column; the entries of these tests stand in it from 9:05 to 9:55.
constexpr int kDay = 2;
const double kX = columnX(kDay);
const double kTop = yOfTime(9, 5);
const double kBottom = yOfTime(9, 55);

// Two left clicks that pick 9:05 to 9:55 on Tuesday; `drive` runs the Form2 they open.
void pickAndDrive(EntryWorld& w, const std::function<void(EntryDialog*)>& drive) {
    w.clickTime(Qt::LeftButton, kDay, 9, 5);
    ModalDriver driver([&](QWidget* dialog) {
        EntryDialog* f = entryDialogOf(dialog, "Form2");
        ASSERT_NE(f, nullptr);
        drive(f);
    });
    w.clickTime(Qt::LeftButton, kDay, 9, 55);
    ASSERT_TRUE(driver.opened());
}

// A right click inside the entry at 9:05 to 9:55; `drive` runs the Form3 it opens.
void rightClickAndDrive(EntryWorld& w, const std::function<void(EntryDialog*)>& drive) {
    ModalDriver driver([&](QWidget* dialog) {
        EntryDialog* f = entryDialogOf(dialog, "Form3");
        ASSERT_NE(f, nullptr);
        drive(f);
    });
    w.click(Qt::RightButton, kX + 25, yOfTime(9, 30));
    ASSERT_TRUE(driver.opened());
}

// How many widget pixels of the band from x1 to x2 (inside the entry's span) differ between
// two pictures of the area, or are not white in one.
int changedPixels(const EntryWorld& w, const QImage& before, const QImage& after, double x1,
                  double x2) {
    const QPoint a = w.pixelOf(x1, kTop + 15);
    const QPoint b = w.pixelOf(x2, kBottom - 15);
    int changed = 0;
    for (int py = a.y(); py <= b.y(); ++py)
        for (int px = a.x(); px <= b.x(); ++px)
            changed += before.pixel(px, py) != after.pixel(px, py);
    return changed;
}
int nonWhitePixels(const EntryWorld& w, const QImage& after, double x1, double x2) {
    const QPoint a = w.pixelOf(x1, kTop + 15);
    const QPoint b = w.pixelOf(x2, kBottom - 15);
    int dirty = 0;
    for (int py = a.y(); py <= b.y(); ++py)
        for (int px = a.x(); px <= b.x(); ++px) dirty += QColor(after.pixel(px, py)) != kWhite;
    return dirty;
}

struct WipeCase {
    const char* name;
    double wipe;       // width from the column's x, in view units
    bool entryStored;  // the entry that the dialog acts on is in the file before the start
    std::function<void(EntryWorld&)> act;
};

// A neighbouring entry of the same column overlaps the acted-on place, and its label of five
// full-width blocks runs from x + 50 to past x + 700. Inside the wipe everything turns white
// (the neighbour's label with it; the dialog's own entry has no text); beyond the wipe's
// edge nothing changes: the tail of that label and the next column's entry stay.
TEST(EntryWipe, EachDialogWipesItsWidthAndNoMore) {
    const std::vector<WipeCase> cases = {
        {"new entry stored", 700, false,
         [](EntryWorld& w) {
             pickAndDrive(
                 w, [](EntryDialog* f) { QTest::mouseClick(f->storeButton, Qt::LeftButton); });
         }},
        {"entry changed", 700, true,
         [](EntryWorld& w) {
             rightClickAndDrive(
                 w, [](EntryDialog* f) { QTest::mouseClick(f->storeButton, Qt::LeftButton); });
         }},
        {"entry deleted", 800, true,
         [](EntryWorld& w) {
             rightClickAndDrive(
                 w, [](EntryDialog* f) { QTest::mouseClick(f->deleteButton, Qt::LeftButton); });
         }},
    };
    for (const WipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWorld w;
        // The hit test opens the first stored of overlapping entries: the acted-on one.
        if (c.entryStored) w.store(EntryWorld::record(kDay, 9, 5, 9, 55, 0, ""));
        w.store(EntryWorld::record(kDay, 9, 0, 10, 0, 0, "■■■■■"));
        w.store(EntryWorld::record(kDay + 1, 9, 0, 10, 0, 4, "next"));
        w.start();
        const QImage before = w.area();
        ASSERT_TRUE(w.anyDarkPixel(kX + c.wipe - 100, kTop, kX + c.wipe - 15, kBottom))
            << "the neighbour's label reaches the wipe's edge";
        if (c.wipe == 700) {
            ASSERT_TRUE(w.anyDarkPixel(kX + c.wipe + 15, kTop, kX + c.wipe + 100, kBottom))
                << "the neighbour's label runs on past the wipe";
        }

        c.act(w);

        const QImage after = w.area();
        EXPECT_EQ(nonWhitePixels(w, after, kX + 60, kX + c.wipe - 15), 0) << "inside the wipe";
        EXPECT_EQ(changedPixels(w, before, after, kX + c.wipe + 15, kX + 1100), 0)
            << "beyond the wipe";
    }
}

// A change leaves nothing of the old label: a label of five full-width characters reaches
// past 700 units, and that of a short entry above and below its block.
TEST(EntryWipe, AChangeLeavesNoFragmentOfTheOldLabel) {
    struct Case {
        const char* name;
        int h1, m1, h2, m2;
    } cases[] = {{"an hour", 9, 0, 10, 0}, {"ten minutes", 9, 30, 9, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryWorld w;
        w.store(EntryWorld::record(kDay, c.h1, c.m1, c.h2, c.m2, 0, "■■■■■"));
        w.start();
        const double top = yOfTime(c.h1, c.m1), bottom = yOfTime(c.h2, c.m2);
        const double labelTop = (top + bottom) / 2 - 70;
        ASSERT_TRUE(w.anyDarkPixel(kX + 715, labelTop, kX + 800, labelTop + 140))
            << "the old label reaches past the 700 units a change wipes";
        ModalDriver driver([&](QWidget* dialog) {
            EntryDialog* f = entryDialogOf(dialog, "Form3");
            ASSERT_NE(f, nullptr);
            f->text->setPlainText(QStringLiteral("x"));
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
        });
        w.click(Qt::RightButton, kX + 25, (top + bottom) / 2);
        ASSERT_TRUE(driver.opened());
        // Right of the new label "x", beside and above and below the block: white again.
        EXPECT_FALSE(w.anyDarkPixel(kX + 250, labelTop, kX + 830, labelTop + 140));
        EXPECT_FALSE(w.anyDarkPixel(kX + 250, labelTop - 10, kX + 830, top - 15));
        EXPECT_FALSE(w.anyDarkPixel(kX + 250, bottom + 15, kX + 830, labelTop + 150));
    }
}

// The label that a dialog draws, and the week display, show the first five characters of
// the text: a longer text draws the same picture as its first five alone, and a text that
// differs in its fifth character draws another.
TEST(EntryLabel, ShowsTheFirstFiveCharactersOnEveryPath) {
    struct Path {
        const char* name;
        std::function<QImage(const QString& text)> draw;
    };
    const std::vector<Path> paths = {
        {"new entry dialog",
         [](const QString& text) {
             EntryWorld w;
             w.start();
             pickAndDrive(w, [&](EntryDialog* f) {
                 f->text->setFocus();
                 f->text->insertPlainText(text);
                 QTest::mouseClick(f->storeButton, Qt::LeftButton);
             });
             return w.area();
         }},
        {"change dialog",
         [](const QString& text) {
             EntryWorld w;
             w.store(EntryWorld::record(kDay, 9, 5, 9, 55, 0, "x"));
             w.start();
             rightClickAndDrive(w, [&](EntryDialog* f) {
                 f->text->setPlainText(text);
                 QTest::mouseClick(f->storeButton, Qt::LeftButton);
             });
             return w.area();
         }},
        {"week display",
         [](const QString& text) {
             EntryWorld w;
             w.store(EntryWorld::record(kDay, 9, 5, 9, 55, 0, text.toStdString()));
             w.start();
             return w.area();
         }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        const QImage longText = p.draw(QStringLiteral("会議の準備と資料"));
        EXPECT_TRUE(longText == p.draw(QStringLiteral("会議の準備"))) << "no sixth character";
        EXPECT_FALSE(longText == p.draw(QStringLiteral("会議の準会と資料"))) << "the fifth shows";
    }
}

}  // namespace
}  // namespace diary::testing
