#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"
#include "support_qt/text_colors.h"
#include "week/span_pick.h"

namespace diary::testing {
namespace {

using week::columnX;
using week::yOfTime;

class NewEntryDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { w.start(); }

    // Two left clicks in the area; the dialog that the second opens is driven by `drive`.
    bool pick(int d1, int h1, int m1, int d2, int h2, int m2,
              std::function<void(EntryDialog*)> drive) {
        w.clickTime(Qt::LeftButton, d1, h1, m1);
        EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
        ModalDriver driver([&](QWidget* dialog) {
            if (EntryDialog* f = entryDialogOf(dialog, "Form2")) drive(f);
        });
        w.clickTime(Qt::LeftButton, d2, h2, m2);
        return driver.opened();
    }

    EntryWorld w;
};

TEST_F(NewEntryDialogTest, TwoClicksOpenTheDialogWithTheSpanAndBlack) {
    QString shown;
    bool black = false;
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 30, [&](EntryDialog* f) {
        shown = times(f);
        black = f->colorChoices[0]->isChecked() && !f->colorChoices[1]->isChecked() &&
                !f->colorChoices[2]->isChecked();
        EXPECT_TRUE(f->text->toPlainText().isEmpty());
    }));
    EXPECT_EQ(shown, "9,00,10,30");
    EXPECT_TRUE(black);
    EXPECT_EQ(w.lastPick,
              (PickedEntry{EntryWorld::monday(), 1330, 1650, 2100, std::nullopt, 0, ""}));
    EXPECT_FALSE(w.form->entryArea()->pendingStart().has_value());
}

TEST_F(NewEntryDialogTest, StoringRedAppendsTheRecordAndDrawsALightRedBlock) {
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 30, [&](EntryDialog* f) {
        QTest::mouseClick(f->colorChoices[1], Qt::LeftButton);
        f->text->setFocus();
        f->text->insertPlainText(QStringLiteral("会議"));
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible()) << "入力 closes the dialog";
    }));
    // x 1330, y1 1650, y2 2100, colour 4.0, "会議" padded to 40 bytes, 30 Dec 2003.
    const std::string expected = hexBytes(
        "32 05  72 06  34 08  00 00 80 40"
        "89 EF 8B 63 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
        "20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20 20"
        "00 00 00 00 20 8C E2 40");
    EXPECT_EQ(w.fileBytes(), expected);

    EXPECT_EQ(w.pixel(1355, 1875), kLightRed) << "inside the block";
    EXPECT_EQ(w.pixel(1330, 1875), kDarkRed) << "left outline";
    EXPECT_EQ(w.pixel(1355, 1650), kDarkRed) << "top outline";
    EXPECT_EQ(w.pixel(1900, 1700), kWhite) << "the wipe right of the label";
    EXPECT_EQ(w.form->entryArea()->canvas().fillColor(), kLightGrey);
}

TEST_F(NewEntryDialogTest, TextIsCutOrPaddedToFortyBytes) {
    struct {
        const char* name;
        QString typed;
        std::string stored;  // the 40 text bytes
    } cases[] = {
        {"padded", QStringLiteral("abc"), "abc" + std::string(37, ' ')},
        {"cut", QString(45, QLatin1Char('x')), std::string(40, 'x')},
        {"unmappableBecomesQuestionMark",
         QString::fromUtf8("\xF0\x9F\x98\x80"
                           "abc"),
         "?abc" + std::string(36, ' ')},
        {"doubleByteNotSplit", QStringLiteral("a") + QString(20, QChar(0x4F1A)),
         "a" +
             [] {
                 std::string s;
                 for (int i = 0; i < 19; ++i) s += hexBytes("89 EF");
                 return s;
             }() +
             " "},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(w.weekFile());
        ASSERT_TRUE(pick(3, 8, 0, 3, 9, 0, [&](EntryDialog* f) {
            f->text->setPlainText(c.typed);
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
        })) << c.name;
        const std::string bytes = w.fileBytes();
        ASSERT_EQ(bytes.size(), 58u) << c.name;
        EXPECT_EQ(bytes.substr(10, 40), c.stored) << c.name;
    }
}

TEST_F(NewEntryDialogTest, BlockFillsByColourAndTheFillColourReturnsToGrey) {
    struct {
        int option;
        float code;
        QColor fill;
        QColor outline;
    } cases[] = {{0, 0.0f, kLightGrey, kBlack},
                 {1, 4.0f, kLightRed, kDarkRed},
                 {2, 1.0f, kLightBlue, QColor(0, 0, 128)}};
    int day = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(pick(day, 11, 0, day, 12, 0, [&](EntryDialog* f) {
            QTest::mouseClick(f->colorChoices[c.option], Qt::LeftButton);
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
        }));
        EXPECT_EQ(w.pixel(columnX(day) + 25, yOfTime(11, 30)), c.fill) << c.option;
        EXPECT_EQ(w.pixel(columnX(day), yOfTime(11, 30)), c.outline) << c.option;
        EXPECT_EQ(w.form->entryArea()->canvas().fillColor(), kLightGrey) << c.option;
        ++day;
    }
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(records[i].color, cases[i].code);
}

// Two clicks give the span's times in order whichever is lower, and "入力" stores them
// unchecked while no field was changed (a pick above the 8:00 line keeps its 7).
TEST_F(NewEntryDialogTest, APickedSpanIsShownAndStoredWithItsTimesInOrder) {
    const struct {
        const char* name;
        int d, h1, m1, h2, m2;  // the two clicks, in one column
        const char* shown;
        int y1, y2;
    } cases[] = {
        {"end above the start", 2, 10, 30, 9, 0, "9,00,10,30", 1650, 2100},
        {"the same height twice", 4, 14, 0, 14, 0, "14,00,14,00", 3150, 3150},
        {"above the eight o'clock line", 5, 7, 10, 8, 0, "7,10,8,00", 1100, 1350},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(w.weekFile());
        QString shown;
        ASSERT_TRUE(pick(c.d, c.h1, c.m1, c.d, c.h2, c.m2, [&](EntryDialog* f) {
            shown = times(f);
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
        })) << c.name;
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_TRUE(w.world.boxes.shown.empty()) << c.name;
        const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].y1, c.y1) << c.name;
        EXPECT_EQ(records[0].y2, c.y2) << c.name;
    }
}

TEST_F(NewEntryDialogTest, TypedEndBeforeStartIsStoredInOrder) {
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 30, [&](EntryDialog* f) {
        f->startHour->setText("15");
        f->startMinute->setText("00");
        f->endHour->setText("13");
        f->endMinute->setText("20");
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
    }));
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].y1, yOfTime(13, 20));
    EXPECT_EQ(records[0].y2, yOfTime(15, 0));
    // Drawn at the typed times; the picked span is wiped white.
    EXPECT_EQ(w.pixel(1355, yOfTime(14, 0)), kLightGrey);
    EXPECT_EQ(w.pixel(1355, yOfTime(9, 45)), kWhite);
}

TEST_F(NewEntryDialogTest, SecondClickInAnotherColumnGivesThatColumnsSpan) {
    ASSERT_TRUE(pick(1, 9, 0, 3, 10, 0,
                     [&](EntryDialog* f) { QTest::mouseClick(f->storeButton, Qt::LeftButton); }));
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].x, 2330);
    EXPECT_EQ(records[0].date, toOleDate(makeDate(2003, 12, 31)));
    // The start mark's base line stays in the Monday column.
    EXPECT_EQ(w.pixel(330 + 25, yOfTime(9, 0) + 50), kBlack);
}

TEST_F(NewEntryDialogTest, ClicksOutsideTheAreaChangeNothing) {
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    ASSERT_TRUE(w.form->entryArea()->pendingStart().has_value());
    const double startY = *w.form->entryArea()->pendingStart();
    const QImage before = w.area();
    {
        ModalDriver driver([](QWidget*) {});
        const QPointF outside[] = {{119.9, 2000}, {7120.5, 2000}, {500, 1099}, {500, 5300.5}};
        for (const QPointF& p : outside) w.form->entryArea()->pressAt(Qt::LeftButton, p);
        // Just beside the area on the screen: one pixel left of Picture1.
        QTest::mouseClick(w.form->entryArea(), Qt::LeftButton, Qt::NoModifier, QPoint(-1, 50));
        EXPECT_FALSE(driver.opened());
    }
    EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
    EXPECT_EQ(w.form->entryArea()->pendingStart().value_or(-1), startY);
    EXPECT_EQ(w.area(), before);
    // The next counted click is still the second one.
    ModalDriver driver([](QWidget*) {});
    w.clickTime(Qt::LeftButton, 2, 10, 0);
    EXPECT_EQ(driver.windowName(), "Form2");
}

TEST_F(NewEntryDialogTest, AreaBoundsAreAccepted) {
    QString shown;
    ModalDriver driver([&](QWidget* d) { shown = times(entryDialogOf(d, "Form2")); });
    w.form->entryArea()->pressAt(Qt::LeftButton, QPointF(120, 1100));
    w.form->entryArea()->pressAt(Qt::LeftButton, QPointF(7120, 5300));
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(w.lastPick.x, 6330);
    EXPECT_EQ(shown, "7,10,21,10");
}

TEST_F(NewEntryDialogTest, MovingOverTheFormsSurfaceStartsTheNextPickAfresh) {
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    ASSERT_TRUE(w.form->entryArea()->pendingStart().has_value());
    // Up over the weekday header, between the day numbers (twips 1080, 700 of the form's
    // surface), and back.
    QWidget* surface = w.form->entryArea()->parentWidget();
    QTest::mouseMove(surface, QPoint(1080 / 15, 700 / 15));
    EXPECT_FALSE(w.form->entryArea()->pendingStart().has_value());
    ModalDriver driver([](QWidget*) {});
    w.clickTime(Qt::LeftButton, 2, 11, 0);
    EXPECT_FALSE(driver.opened()) << "a new first click";
    EXPECT_TRUE(w.form->entryArea()->pendingStart().has_value());
    EXPECT_EQ(w.form->entryArea()->pendingStart().value_or(-1), yOfTime(11, 0));
    // The old start mark stays visible.
    EXPECT_EQ(w.pixel(1355, yOfTime(9, 0) + 50), kBlack);
}

// Mended: a start clicked before moving to another week is forgotten with its week, so
// that a span never runs from one week's click to another's.
TEST_F(NewEntryDialogTest, APickStartedBeforeMovingToAnotherWeekStartsAnew) {
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    w.form->moveDays(7);  // as by Ctrl+D, without the mouse crossing the form
    EXPECT_FALSE(w.form->entryArea()->pendingStart().has_value());
    ModalDriver driver([](QWidget* d) {
        QTest::mouseClick(entryDialogOf(d, "Form2")->storeButton, Qt::LeftButton);
    });
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    w.clickTime(Qt::LeftButton, 2, 10, 0);
    ASSERT_TRUE(driver.opened());
    const auto next = storage::weekFilePath(w.home(), makeDate(2004, 1, 5));
    const auto records = storage::readWeek(next, storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].y1, yOfTime(9, 0));
    EXPECT_EQ(records[0].y2, yOfTime(10, 0));
    EXPECT_EQ(records[0].date, toOleDate(makeDate(2004, 1, 6)));
    EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
}

TEST_F(NewEntryDialogTest, CancelWipesTheEndBoxAndKeepsAStartMarkBelowTheSpan) {
    // End clicked above the start: the start mark lies below the span.
    ASSERT_TRUE(pick(2, 11, 0, 2, 9, 0, [&](EntryDialog* f) {
        EXPECT_EQ(w.pixel(1355, yOfTime(10, 0)), kLightGrey) << "the end box while open";
        QTest::mouseClick(f->cancelButton, Qt::LeftButton);
    }));
    EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
    EXPECT_EQ(w.pixel(1355, yOfTime(10, 0)), kWhite);
    EXPECT_EQ(w.pixel(1330, yOfTime(10, 0)), kWhite);
    EXPECT_EQ(w.pixel(1355, yOfTime(11, 0) + 50), kBlack) << "start mark below the span";
}

// Mended: the close box stores nothing and, as キャンセル does, wipes the picked span, which
// stayed drawn like an empty entry until the week was drawn again.
TEST_F(NewEntryDialogTest, CloseButtonStoresNothingAndWipesTheSpanAsCancelDoes) {
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 0, [&](EntryDialog* f) {
        EXPECT_EQ(w.pixel(1355, yOfTime(9, 30)), kLightGrey) << "the end box while open";
        f->close();
    }));
    EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
    EXPECT_EQ(w.pixel(1355, yOfTime(9, 30)), kWhite);
}

// Mended: "入力" checks every time field that differs from its prefill before writing;
// the unchecked store would write an empty hour as 0:00 (y = -1050).
TEST_F(NewEntryDialogTest, StoreRefusesAChangedBadFieldAndWritesNothing) {
    struct {
        const char* name;
        int field;  // 1..4
        const char* text;
        const char* message;
    } cases[] = {
        {"emptyHour", 1, "", "8から21の整数を入力して下さい。"},
        {"lateHour", 3, "22", "時間が範囲外です。\r8から21の整数を入力して下さい。"},
        {"minute60", 4, "60", "時間が範囲外です。\r0から59の整数を入力して下さい。"},
        {"letters", 2, "ab", "0から59の整数を入力して下さい。"},
    };
    for (const auto& c : cases) {
        w.world.boxes.shown.clear();
        QImage before, afterClick;
        bool stillOpen = false;
        bool focusBack = false;
        ASSERT_TRUE(pick(6, 9, 0, 6, 10, 0, [&](EntryDialog* f) {
            QLineEdit* fields[] = {f->startHour, f->startMinute, f->endHour, f->endMinute};
            QLineEdit* field = fields[c.field - 1];
            field->setText(QString::fromUtf8(c.text));
            before = w.area();
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
            afterClick = w.area();
            stillOpen = f->isVisible();
            focusBack = QApplication::focusWidget() == field;
            EXPECT_EQ(field->text(), QString::fromUtf8(c.text)) << c.name;
        })) << c.name;
        EXPECT_TRUE(stillOpen) << c.name;
        EXPECT_TRUE(focusBack) << c.name;
        ASSERT_EQ(w.world.boxes.shown.size(), 1u) << c.name;
        EXPECT_EQ(w.world.boxes.shown[0].text, QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(w.world.boxes.shown[0].title, "入力数字を確認して下さい。") << c.name;
        EXPECT_FALSE(std::filesystem::exists(w.weekFile())) << c.name;
        EXPECT_EQ(afterClick, before) << c.name << ": nothing drawn";
    }
}

TEST_F(NewEntryDialogTest, StoreAcceptsAChangedGoodFieldWithItsTwoDigitForm) {
    QString after;
    ASSERT_TRUE(pick(6, 9, 0, 6, 10, 0, [&](EntryDialog* f) {
        f->endHour->setText("8");
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        after = f->endHour->text();
    }));
    EXPECT_EQ(after, "08");
    const auto records = storage::readWeek(w.weekFile(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].y1, yOfTime(8, 0));
    EXPECT_EQ(records[0].y2, yOfTime(9, 0));
}

// Mended: the dialog stands beside the picked column wherever the window is, not at the
// same place of the screen.
TEST_F(NewEntryDialogTest, DialogStandsBesideTheColumnWhereverTheWindowIs) {
    QPoint at1, expected1, at2, expected2;
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 0, [&](EntryDialog* f) {
        at1 = f->pos();
        expected1 =
            w.form->entryArea()->mapToGlobal(w.pixelOf(1330 + 850, (1650 + 1950) / 2 - 250));
    }));
    w.form->move(w.form->pos() + QPoint(60, 40));
    QCoreApplication::processEvents();
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 0, [&](EntryDialog* f) {
        at2 = f->pos();
        expected2 =
            w.form->entryArea()->mapToGlobal(w.pixelOf(1330 + 850, (1650 + 1950) / 2 - 250));
    }));
    EXPECT_EQ(at1, expected1);
    EXPECT_EQ(at2, expected2);
    EXPECT_EQ(at2 - at1, QPoint(60, 40));
}

// The common error report in the dialog: its caption changes and it stays open; the
// file system is left as it was.
TEST_F(NewEntryDialogTest, AFailingWriteIsReportedInTheDialog) {
    // The year folder is a plain file, so neither the folder nor the week file can be made
    // (file permissions do not stop a test run as root).
    std::filesystem::remove_all(w.yearFolder());
    writeFileBytes(w.yearFolder(), "not a folder");
    QString caption;
    bool stillOpen = false;
    QImage before, afterClick;
    ASSERT_TRUE(pick(2, 9, 0, 2, 10, 0, [&](EntryDialog* f) {
        before = w.area();
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        afterClick = w.area();
        caption = f->windowTitle();
        stillOpen = f->isVisible();
    }));
    EXPECT_NE(caption, "予期せぬエラーの発生") << "the dialog's caption came back";
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(w.world.boxes.shown.size(), 1u);
    EXPECT_EQ(w.world.boxes.shown[0].ownerCaption, "予期せぬエラーの発生");
    EXPECT_TRUE(w.world.boxes.shown[0].text.startsWith("エラー番号"));
    EXPECT_EQ(w.world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(readFileBytes(w.yearFolder()), "not a folder");
    EXPECT_EQ(afterClick, before);
    EXPECT_EQ(w.form->windowTitle(), "ルカノート") << "WeekWindow is not the window that failed";
}

}  // namespace
}  // namespace diary::testing
