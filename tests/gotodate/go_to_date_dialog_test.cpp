// The go-to-date dialog on its own: the week it asks for is recorded instead of shown.
#include "gotodate/go_to_date_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/diary_error.h"
#include "context/qt_error_report.h"
#include "drawing/qt_canvas.h"
#include "storage/holiday_file.h"
#include "support/dates_errors.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_controls.h"
#include "support_qt/qt_fakes.h"
#include "support_qt/qt_input.h"

namespace diary {
namespace {

using testing::hexBytes;
using testing::typeAndTab;
using testing::writeFileBytes;
using testing::ymd;

struct Shown {
    Date monday;
    std::vector<storage::HolidayRecord> holidays;
};

class GoToDateDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::qtApp(); }

    GoToDateDialog& open() {
        form = std::make_unique<GoToDateDialog>(world.context,
                                                [this](Date monday, const auto& holidays) {
                                                    if (failShowWeek)
                                                        throw DiaryError(err::PathNotFound);
                                                    shown.push_back({monday, holidays});
                                                });
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    void fill(const QString& y, const QString& m, const QString& d) {
        form->Text1->setText(y);
        form->Text2->setText(m);
        form->Text3->setText(d);
    }

    testing::TestWorld world{2003, 12, 31};
    std::unique_ptr<GoToDateDialog> form;
    std::vector<Shown> shown;
    bool failShowWeek = false;
};

// The year box is widened to the left for four-digit and era years; all else as designed.
TEST_F(GoToDateDialogTest, ControlsAsDesigned_PlacedAt2000Twips) {
    GoToDateDialog& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("指定月日への移動"));
    EXPECT_EQ(f.pos(), QPoint(twipsToPixels(2000), twipsToPixels(2000)));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinMaxButtonsHint);
    const testing::ControlPlace controls[] = {
        {"Text1", "", 48, 324, 420, 372},          {"Label1", "年", 480, 444, 168, 240},
        {"Text2", "", 720, 324, 312, 372},         {"Label2", "月", 1128, 456, 180, 240},
        {"Text3", "", 1356, 324, 312, 372},        {"Label3", "日", 1740, 456, 192, 276},
        {"Command1", "移動", 1992, 72, 1068, 372}, {"Command2", "キャンセル", 1968, 540, 1068, 372},
    };
    testing::expectControlsAt(f, controls);
    for (QLineEdit* box : {f.Text1, f.Text2, f.Text3})
        EXPECT_TRUE(box->alignment() & Qt::AlignRight);
}

struct GoCase {
    const char* name;
    const char* year;
    const char* month;
    const char* day;
    Date monday;
};

class GoToDateDialogGoTest : public GoToDateDialogTest,
                             public ::testing::WithParamInterface<GoCase> {};

TEST_P(GoToDateDialogGoTest, ShowsTheWeekThatHoldsTheDate_AndCloses) {
    const GoCase& c = GetParam();
    open();
    fill(c.year, c.month, c.day);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].monday, c.monday);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, GoToDateDialogGoTest,
    ::testing::Values(
        // 26 December 1999 is a Sunday: the week that ends on it.
        GoCase{"Sunday_WeekThatEndsOnIt", "99", "12", "26", ymd(1999, 12, 20)},
        GoCase{"Monday_WeekThatStartsOnIt", "99", "12", "27", ymd(1999, 12, 27)},
        // 31 April runs on to 1 May, a Saturday.
        GoCase{"ThirtyFirstOfApril_RunsOnToMay", "99", "4", "31", ymd(1999, 4, 26)},
        GoCase{"ThirtyFirstOfFebruary_RunsOnToMarch", "99", "2", "31", ymd(1999, 3, 1)},
        GoCase{"MonthThirteen_RunsOnToNextYear", "03", "13", "5", ymd(2004, 1, 5)},
        GoCase{"DayZero_LastDayOfTheMonthBefore", "04", "3", "0", ymd(2004, 2, 23)},
        GoCase{"YearZeroIs2000", "0", "1", "1", ymd(1999, 12, 27)},
        GoCase{"Year49Is2049", "49", "12", "31", ymd(2049, 12, 27)},
        GoCase{"Year50Is1950", "50", "1", "2", ymd(1950, 1, 2)},
        GoCase{"BlanksAndRoundingHalvesToEven", " 99 ", "12.5", "26.5", ymd(1999, 12, 20)},
        GoCase{"LeadZeroTexts", "05", "05", "05", ymd(2005, 5, 2)}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GoToDateDialogTest, GoReadsTheHolidayFileAfresh) {
    open();
    EXPECT_TRUE(std::filesystem::exists(storage::holidayFilePath(world.home.path())) == false);
    // Written after the dialog opened: the list handed on is the file as it is at "移動".
    writeFileBytes(storage::holidayFilePath(world.home.path()),
                   hexBytes("00000000408be240") + "Emperor   ");
    fill("99", "12", "23");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].holidays.size(), 1u);
    EXPECT_EQ(shown[0].holidays[0].name, "Emperor   ");
    EXPECT_EQ(storage::holidayKey(shown[0].holidays[0]), "12/23");
}

TEST_F(GoToDateDialogTest, NoCapacity_MoreThanFiftyHolidaysAreAllHandedOn) {
    std::string bytes;
    for (int i = 0; i < 75; ++i) bytes += hexBytes("00000000408be240") + "Emperor   ";
    writeFileBytes(storage::holidayFilePath(world.home.path()), bytes);
    open();
    fill("99", "12", "23");
    form->Command1->click();
    EXPECT_TRUE(world.boxes.shown.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].holidays.size(), 75u);
}

TEST_F(GoToDateDialogTest, GoWithoutHolidayFile_CreatesAnEmptyOne) {
    open();
    fill("99", "12", "26");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].holidays.empty());
    EXPECT_EQ(std::filesystem::file_size(storage::holidayFilePath(world.home.path())), 0u);
    EXPECT_FALSE(std::filesystem::exists(world.home.path() / "Data")) << "no folder is made";
}

TEST_F(GoToDateDialogTest, EmptyOrNonNumberBox_MessageAndNothingChanges) {
    open();
    struct Case {
        const char* year;
        const char* month;
        const char* day;
    };
    for (const Case& c : {Case{"99", "12", ""}, Case{"", "12", "26"}, Case{"99", "", "26"},
                          Case{"99", "ab", "26"}, Case{"99", "12", "あ"}}) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.month + "/" + c.day);
        world.boxes.shown.clear();
        fill(c.year, c.month, QString::fromUtf8(c.day));
        form->Command1->click();
        ASSERT_EQ(world.boxes.shown.size(), 1u);
        EXPECT_EQ(world.boxes.shown[0].text, QStringLiteral("入力数字を確認して下さい"));
        EXPECT_TRUE(world.boxes.shown[0].title.isEmpty());
        EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::None);
        EXPECT_EQ(world.boxes.shown[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("指定月日への移動"));
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(std::filesystem::exists(storage::holidayFilePath(world.home.path())));
}

TEST_F(GoToDateDialogTest, NumberBeyond16Bits_CommonErrorReportSix_StaysOpen) {
    open();
    fill("99", "12", "99999");
    form->Command1->click();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号6\n")));
    EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(reportedIn(world.boxes.shown[0], *form));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(shown.empty());
}

TEST_F(GoToDateDialogTest, FailureWhileShowing_CommonErrorReport_StaysOpen) {
    open();
    failShowWeek = true;
    fill("99", "12", "26");
    form->Command1->click();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号76\n")));
    EXPECT_TRUE(reportedIn(world.boxes.shown[0], *form));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(GoToDateDialogTest, UnreadableHolidayFile_CommonErrorReport_NothingShown) {
    std::filesystem::create_directory(storage::holidayFilePath(world.home.path()));
    open();
    fill("99", "12", "26");
    form->Command1->click();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(GoToDateDialogTest, CancelAndCloseBox_ChangeNothing) {
    open();
    fill("99", "12", "26");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);

    open();
    fill("99", "12", "26");
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(world.boxes.shown.empty());
}

// キャンセル takes the focus from a box with a refused text and closes all the same, as
// Esc does: the check is for going on with the dialog, not for leaving it.
TEST_F(GoToDateDialogTest, CancelAndEscapeFromARefusedBox_CloseWithoutTheCheck) {
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "キャンセル");
        open();
        form->Text2->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(form->Text2, "13");
        if (escape) {
            QTest::keyClick(form->Text2, Qt::Key_Escape);
        } else {
            QTest::mouseClick(form->Command2, Qt::LeftButton);
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_TRUE(world.boxes.shown.empty());
        EXPECT_TRUE(shown.empty());
    }
}

TEST_F(GoToDateDialogTest, YearFiveBecomes05_ZeroStays_HundredIsRefusedNamingTheYear) {
    open();
    typeAndTab(form->Text1, "5");
    EXPECT_EQ(form->Text1->text(), "05");
    typeAndTab(form->Text1, "0");
    EXPECT_EQ(form->Text1->text(), "0");
    EXPECT_TRUE(world.boxes.shown.empty());
    typeAndTab(form->Text1, "100");
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_EQ(world.boxes.shown[0].text,
              QStringLiteral("年が範囲外です。\r0から99の整数か4桁の西暦、またはR8・令和8・H31の"
                             "ような和暦を入力して下さい。"));
    EXPECT_EQ(world.boxes.shown[0].title, QStringLiteral("入力数字を確認して下さい。"));
    EXPECT_TRUE(form->Text1->hasFocus());
    EXPECT_EQ(form->Text1->text(), "100");
}

// With a large desktop font the captions show whole: the controls grow to their text.
TEST_F(GoToDateDialogTest, LargeDesktopFont_CaptionsShowWhole) {
    testing::ApplicationFontSize large(14);
    testing::expectCaptionsWhole(open());
}

// Beside the two-digit year the year box takes a four-digit year and an era year, and 移動
// shows the week of the date they name.
TEST_F(GoToDateDialogTest, FourDigitAndEraYears_ShowTheirWeek) {
    struct Case {
        const char* year;
        const char* month;
        const char* day;
        Date monday;
    };
    const Case cases[] = {
        {"2026", "12", "20", ymd(2026, 12, 14)}, {"R8", "1", "1", ymd(2025, 12, 29)},
        {"令和8", "1", "1", ymd(2025, 12, 29)},  {"H31", "4", "30", ymd(2019, 4, 29)},
        {"r1", "5", "1", ymd(2019, 4, 29)},      {"S64", "1", "7", ymd(1989, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        open();
        typeAndTab(form->Text1, QString::fromUtf8(c.year));
        EXPECT_TRUE(world.boxes.shown.empty());
        fill(form->Text1->text(), QString::fromUtf8(c.month), QString::fromUtf8(c.day));
        shown.clear();
        form->Command1->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].monday, c.monday);
        EXPECT_EQ(form->result(), QDialog::Accepted);
    }
}

// With a Japanese input method left on, the boxes get full-width digits: each is read as
// its digits, typed key by key or committed as a converted word.
TEST_F(GoToDateDialogTest, FullWidthDigitsAreReadInEveryBox) {
    struct Case {
        const char* name;
        void (*enter)(QWidget*, const QString&);
    } ways[] = {{"typed", &testing::typeText}, {"committed", &testing::commitText}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        open();
        for (QLineEdit* box : {form->Text1, form->Text2, form->Text3})
            EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhPreferNumbers));
        const QString typed[] = {QStringLiteral("令和９"), QStringLiteral("１"),
                                 QStringLiteral("１２")};
        QLineEdit* boxes[] = {form->Text1, form->Text2, form->Text3};
        for (int i = 0; i < 3; ++i) {
            boxes[i]->setFocus();
            way.enter(boxes[i], typed[i]);
            QTest::keyClick(boxes[i], Qt::Key_Tab);
        }
        EXPECT_TRUE(world.boxes.shown.empty());
        EXPECT_EQ(form->Text2->text(), "01");
        shown.clear();
        form->Command1->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].monday, ymd(2027, 1, 11)) << "Tuesday 12 January 2027";
    }
    EXPECT_TRUE(form->Text2->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
}

// Enter presses 移動 from wherever the focus is, except from キャンセル, which it presses
// instead; the box Enter was pressed in is checked first, as leaving it would be.
TEST_F(GoToDateDialogTest, EnterPressesGo_AfterCheckingTheBoxItWasPressedIn) {
    struct Case {
        const char* name;
        const char* year;
        const char* month;
        const char* day;
        int focus;  // 1..3 the boxes, 4 移動, 5 キャンセル
        bool keypad;
        std::optional<Date> monday;  // the week shown, none when nothing is
        const char* message;         // the one box shown, "" for none
    };
    const Case cases[] = {
        {"InTheDayBox", "99", "12", "26", 3, false, ymd(1999, 12, 20), ""},
        {"KeypadEnter", "99", "12", "26", 3, true, ymd(1999, 12, 20), ""},
        {"OnGo", "99", "12", "26", 4, false, ymd(1999, 12, 20), ""},
        {"YearBoxFive_CheckedTo05", "5", "5", "5", 1, false, ymd(2005, 5, 2), ""},
        {"MonthThirteenInItsBox_Refused", "99", "13", "26", 2, false, std::nullopt,
         "時間が範囲外です。\r1から12の整数を入力して下さい。"},
        {"EmptyDay", "99", "12", "", 1, false, std::nullopt, "入力数字を確認して下さい"},
        {"OnCancel_Closes", "99", "12", "26", 5, false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        world.boxes.shown.clear();
        shown.clear();
        fill(c.year, c.month, c.day);
        QWidget* const focus[] = {nullptr,     form->Text1,    form->Text2,
                                  form->Text3, form->Command1, form->Command2};
        focus[c.focus]->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus[c.focus], c.keypad ? Qt::Key_Enter : Qt::Key_Return,
                        c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
        if (*c.message) {
            ASSERT_EQ(world.boxes.shown.size(), 1u);
            EXPECT_EQ(world.boxes.shown[0].text, QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(world.boxes.shown.empty());
        }
        if (c.monday) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].monday, *c.monday);
            EXPECT_EQ(form->result(), QDialog::Accepted);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        EXPECT_EQ(form->isVisible(), !c.monday && c.focus != 5);
        if (c.focus == 5) {
            EXPECT_EQ(form->result(), QDialog::Rejected);
        }
    }
}

// The month and day boxes with the inputs a user gets wrong (the year box: its own test).
TEST_F(GoToDateDialogTest, BadInputTable_YearMonthAndDayBoxes) {
    open();
    struct Box {
        QLineEdit* box;
        const char* rangeText;
        int high;  // highest accepted
        bool zeroOk;
    };
    const Box boxes[] = {{form->Text2, "1から12の整数を入力して下さい。", 12, false},
                         {form->Text3, "1から31の整数を入力して下さい。", 31, false}};
    struct Input {
        const char* typed;
        int value;  // the whole number it stands for; -1000 for none
        const char* after;
    };
    const Input inputs[] = {
        {"", 1, ""},      {"ab", -1000, ""},  {"0", 0, "0"},        {"13", 13, "13"},
        {"32", 32, "32"}, {"-1", -1, ""},     {"99999", -1000, ""}, {"5.5", 6, "05.5"},
        {"５", 5, "05"},  {"１３", 13, "13"},
    };
    for (const auto& b : boxes) {
        for (const auto& in : inputs) {
            const bool refused = in.value == -1000 || in.value > b.high || in.value < 0 ||
                                 (in.value == 0 && !b.zeroOk);
            testing::expectLeaveCheck(world.boxes, b.box, in.typed, refused, b.rangeText, in.after);
        }
        b.box->clear();
    }
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace diary
