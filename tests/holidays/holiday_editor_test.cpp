// The holiday editor as a user drives it: offscreen, a pinned clock (31 December 2003), a
// temporary home and scripted message boxes.
#include "holidays/holiday_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <functional>
#include <memory>

#include "context/qt_error_report.h"
#include "drawing/qt_canvas.h"
#include "storage/holiday_file.h"
#include "support/write_protect.h"
#include "support_qt/qt_app.h"
#include "support_qt/qt_controls.h"
#include "support_qt/qt_fakes.h"
#include "support_qt/qt_input.h"
#include "text/cp932.h"

namespace diary {
namespace {

using testing::hexBytes;
using testing::ImmutableFile;
using testing::readFileBytes;
using testing::typeAndTab;
using testing::writeFileBytes;

// Holiday records: the OLE date as a little-endian double, then 10 bytes of CP932 name.
const std::string kDate0101 = hexBytes("00000000c05ee240");  // 2003/01/01
// Read from the last byte back this is the double 0x40e26e0000000000, which is 37744: the days
// from 30 December 1899 to 3 May 2003. It is a whole number, as a holiday has no time of day.
const std::string kDate0503 = hexBytes("00000000006ee240");  // 2003/05/03
const std::string kDate1103 = hexBytes("000000000085e240");  // 2003/11/03
const std::string kDate1223 = hexBytes("00000000408be240");  // 2003/12/23
const std::string kDate1231 = hexBytes("00000000408ce240");  // 2003/12/31
const std::string kDate0229 = hexBytes("00000000c093e240");  // 2004/02/29

const QString kEmptyFieldText =
    QStringLiteral("入力されていません。\r日付、祝日名を確認ください。");

class HolidayEditorTest : public ::testing::Test {
  protected:
    // Qt needs its application object before the first widget is made, so it is fetched ahead of
    // open().
    void SetUp() override { testing::qtApp(); }

    std::filesystem::path file() const { return storage::holidayFilePath(world.home.path()); }
    std::string fileBytes() const { return readFileBytes(file()); }

    // Opens the editor as the menu does, but shown without its own event loop.
    HolidayEditor& open() {
        // A second open() in one test builds the new editor before the old one is destroyed. The
        // world and its holiday file stay, so a test that opens in a loop must reset the file and
        // the recorded boxes itself where they matter.
        form = std::make_unique<HolidayEditor>(world.context);
        form->show();
        form->activateWindow();
        // Keys, focus changes and hasFocus() work only in an active window, and the checks on
        // leaving a box hang on them.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    QStringList listTexts() const {
        QStringList out;
        for (int i = 0; i < form->List1->count(); ++i) out << form->List1->item(i)->text();
        return out;
    }

    // setText moves no focus, so filling the boxes does not by itself run the check made on
    // leaving one. Tests of that check type with keys instead.
    void fill(const QString& month, const QString& day, const QString& name) {
        form->Text1->setText(month);
        form->Text2->setText(day);
        form->Text3->setText(name);
    }

    // Selects with a real click, so the editor fills its boxes as it does for a user. The row
    // counts in the sorted list, not in the file: row 0 may well be record 2. A failed ASSERT here
    // ends only this helper, not the test that called it.
    void selectRow(int row) {
        QListWidgetItem* item = form->List1->item(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {},
                          form->List1->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }

    // Looks at the last box shown, so a test with several steps clears the boxes between them, or
    // an older report could pass for the new one.
    void expectErrorReport(int number) {
        ASSERT_FALSE(world.boxes.shown.empty());
        const auto& box = world.boxes.shown.back();
        // The line break belongs to the expected start of the text: without it, number 5 would
        // also match a report of number 53.
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("エラー番号%1\n").arg(number)))
            << box.text.toStdString();
        EXPECT_EQ(box.icon, MsgIcon::Exclamation);
        EXPECT_TRUE(reportedIn(box, *form));
        EXPECT_TRUE(form->isVisible()) << "the editor stays open";
    }

    // The world is declared before the form and so outlives it: members are destroyed in reverse
    // order, and the form was built on the world's context.
    testing::TestWorld world{2003, 12, 31};
    std::unique_ptr<HolidayEditor> form;
};

TEST_F(HolidayEditorTest, ControlsAsDesigned_PlacedAt2000Twips) {
    HolidayEditor& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("祝日の設定"));
    EXPECT_EQ(f.pos(), QPoint(twipsToPixels(2000), twipsToPixels(2000)));
    // The hint joins the minimise and the maximise bit, so a false result means that the window
    // has neither button.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinMaxButtonsHint);
    const testing::ControlPlace controls[] = {
        {"Text1", "", 240, 84, 504, 312},
        {"Label1", "月", 828, 180, 276, 252},
        {"Text2", "", 1224, 84, 504, 312},
        {"Label2", "日", 1824, 180, 336, 240},
        {"Text3", "", 252, 468, 1584, 300},
        {"List1", "", 252, 864, 1584, 768},
        {"Command1", "追加", 2160, 84, 1116, 312},
        {"Command2", "変更", 2160, 492, 1116, 312},
        {"Command3", "削除", 2160, 936, 1116, 312},
        {"Command4", "キャンセル", 2160, 1356, 1116, 312},
    };
    testing::expectControlsAt(f, controls);
    EXPECT_TRUE(f.Text1->alignment() & Qt::AlignRight);
    EXPECT_TRUE(f.Text2->alignment() & Qt::AlignRight);
    EXPECT_FALSE(f.Text3->alignment() & Qt::AlignRight);
}

// With a large desktop font the captions show whole: the controls grow to their text.
TEST_F(HolidayEditorTest, LargeDesktopFont_CaptionsShowWhole) {
    // The larger font must be in force before open() builds the controls, since their size is
    // worked out from it.
    testing::ApplicationFontSize large(14);
    testing::expectCaptionsWhole(open());
}

TEST_F(HolidayEditorTest, OpeningWithoutHolidayFile_CreatesAnEmptyOne_AndAnEmptyList) {
    ASSERT_FALSE(std::filesystem::exists(file()));
    open();
    EXPECT_TRUE(std::filesystem::exists(file()));
    // Other tests lean on this: after open() without a prepared file, empty file bytes mean that
    // nothing was written since.
    EXPECT_EQ(std::filesystem::file_size(file()), 0u);
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_TRUE(world.boxes.shown.empty());
}

TEST_F(HolidayEditorTest, MonthFiveBecomes05_ThirteenIsRefusedWithFocusBack) {
    open();
    typeAndTab(form->Text1, "5");
    EXPECT_EQ(form->Text1->text(), "05");
    EXPECT_TRUE(form->Text2->hasFocus());
    EXPECT_TRUE(world.boxes.shown.empty());

    // The box still holds 05 from the first step. The expected text 13, not 0513, relies on
    // typeAndTab replacing what stands there.
    typeAndTab(form->Text1, "13");
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    const auto& box = world.boxes.shown[0];
    EXPECT_EQ(box.text, QStringLiteral("時間が範囲外です。\r1から12の整数を入力して下さい。"));
    EXPECT_EQ(box.title, QStringLiteral("入力数字を確認して下さい。"));
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    // Tab would have gone on to Text2. The refusal brings the focus back and keeps the typed text,
    // so that the user can correct it.
    EXPECT_TRUE(form->Text1->hasFocus());
    EXPECT_EQ(form->Text1->text(), "13");
}

// Every date box of the editor with the inputs a user gets wrong.
TEST_F(HolidayEditorTest, BadInputTable_MonthAndDayBoxes) {
    open();
    struct Box {
        QLineEdit* box;
        const char* rangeText;
        bool thirteenOk;
    };
    // 13 is the one number in the inputs on which the two boxes differ: it is past the last month
    // but still a day.
    const Box boxes[] = {{form->Text1, "1から12の整数を入力して下さい。", false},
                         {form->Text2, "1から31の整数を入力して下さい。", true}};
    struct Input {
        const char* typed;
        bool refused;
        bool refusedForMonthOnly;
        const char* after;  // the text after an accepted check
    };
    const Input inputs[] = {
        {"", false, false, ""},      {"ab", true, false, ""},       {"0", true, false, ""},
        {"13", false, true, "13"},   {"32", true, false, ""},       {"-1", true, false, ""},
        {"99999", true, false, ""},  {"5.5", false, false, "05.5"}, {"５", false, false, "05"},
        {"１３", false, true, "13"},
    };
    for (const auto& b : boxes) {
        for (const auto& in : inputs) {
            // For 13 the first flag is false and the second true, so the result hangs on the box:
            // refused for Text1, where thirteenOk is false, and accepted for Text2.
            const bool refused = in.refused || (in.refusedForMonthOnly && !b.thirteenOk);
            testing::expectLeaveCheck(world.boxes, b.box, in.typed, refused, b.rangeText, in.after);
        }
        b.box->clear();  // else leaving it for the next box refuses it again
    }
    EXPECT_EQ(fileBytes(), "") << "checking writes nothing";
}

TEST_F(HolidayEditorTest, ClickOnAButtonWithARefusedBox_RunsNoCommand) {
    open();
    fill("", "3", "Kenpo");
    // The focus must be in the box before the click. The click then takes it away, which runs the
    // check, and the refusal has to stop the button's own command as well.
    form->Text1->setFocus(Qt::MouseFocusReason);
    // fill() left the month empty and gave a day and a name, so the refused month is all that
    // stands between the click and an add.
    QTest::keyClicks(form->Text1, "13");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    ASSERT_EQ(world.boxes.shown.size(), 1u) << "only the range message, no add";
    EXPECT_EQ(world.boxes.shown[0].title, QStringLiteral("入力数字を確認して下さい。"));
    EXPECT_TRUE(form->Text1->hasFocus());
    EXPECT_EQ(fileBytes(), "");
    EXPECT_EQ(form->List1->count(), 0);
}

TEST_F(HolidayEditorTest, Add_ListsKeyAndPaddedName_EmptiesBoxes_WritesTheRecordByteExact) {
    open();
    typeAndTab(form->Text1, "5");
    typeAndTab(form->Text2, "3");
    form->Text3->setText("Kenpo");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    // The entry is the month and day as 05/03 followed by the name with its blanks: Kenpo has five
    // characters and gets five more.
    EXPECT_EQ(listTexts(), QStringList{"05/03Kenpo     "});
    EXPECT_TRUE(form->Text1->text().isEmpty());
    EXPECT_TRUE(form->Text2->text().isEmpty());
    EXPECT_TRUE(form->Text3->text().isEmpty());
    EXPECT_EQ(form->List1->selectedItems().size(), 0);
    // 3 May of the clock's year, name blank-padded to 10 bytes.
    EXPECT_EQ(fileBytes(), hexBytes("00000000006ee240 4b656e706f 2020202020"));

    fill("11", "3", QStringLiteral("文化の日"));
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(fileBytes(), hexBytes("00000000006ee240 4b656e706f 2020202020"
                                    "000000000085e240 95b689bb82cc93fa 2020"));
    // The list pads the name to ten characters, the file to ten bytes. 文化の日 has four characters in
    // eight bytes, so it gets six blanks here but only two in the record.
    EXPECT_EQ(listTexts(), (QStringList{"05/03Kenpo     ", "11/03文化の日      "}));
}

// The name box takes no more than the record's 10 bytes of code page 932, so that the name
// is stored as typed: a character past them is refused (a double-byte one also where one
// byte is left), a converted word is cut to what fits with a word of how much was left out,
// and the text after the cursor stays.
TEST_F(HolidayEditorTest, NameBoxTakesTenBytesOfTypedJapanese_NothingCutSilently) {
    // A full-width character takes two bytes. 春分の日で fills the ten, so す is refused. With a in
    // front, 春分の日 makes nine: だ needs two and is refused, but b takes the last one.
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> type;
        QString kept;
        const char* told;  // the box's text, or nullptr for none
    } cases[] = {
        {"the sixth full-width character is refused",
         [](QLineEdit* b) { testing::typeText(b, QStringLiteral("春分の日です")); },
         QStringLiteral("春分の日で"), nullptr},
        {"one byte left takes no double-byte character but a half-width one",
         [](QLineEdit* b) { testing::typeText(b, QStringLiteral("a春分の日だb")); },
         QStringLiteral("a春分の日b"), nullptr},
        {"a converted word is cut to what fits",
         [](QLineEdit* b) {
             // ab takes two of the ten bytes, so four of the word's six characters fit (2 + 8 =
             // 10). The other two are the number named in the message.
             testing::typeText(b, QStringLiteral("ab"));
             testing::commitText(b, QStringLiteral("建国記念の日"));
         },
         QStringLiteral("ab建国記念"),
         "入りきらない2文字は入れませんでした。この欄に入るのは10バイト（全角5文字）までです。"},
        {"a word converted before the text keeps the text after the cursor",
         [](QLineEdit* b) {
             // 記念日 takes six bytes and leaves four. Of 建国の typed in front of it, 建国 fits and の is
             // left out; the text already there is not pushed out at the end.
             testing::typeText(b, QStringLiteral("記念日"));
             QTest::keyClick(b, Qt::Key_Home);
             testing::commitText(b, QStringLiteral("建国の"));
         },
         QStringLiteral("建国記念日"),
         "入りきらない1文字は入れませんでした。この欄に入るのは10バイト（全角5文字）までです。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file outlives the editor of the former case. Emptying it before open() leaves just
        // this case's record to compare below.
        writeFileBytes(file(), "");
        world.boxes.shown.clear();
        open();
        form->Text3->setFocus();
        c.type(form->Text3);
        // Lets Qt handle what the typing has queued before the text and the message boxes are
        // looked at.
        QCoreApplication::processEvents();
        EXPECT_EQ(form->Text3->text(), c.kept);
        if (c.told) {
            ASSERT_EQ(world.boxes.shown.size(), 1u);
            EXPECT_EQ(world.boxes.shown[0].text, QString::fromUtf8(c.told));
            EXPECT_EQ(world.boxes.shown[0].title, QStringLiteral("祝日の設定"));
        } else {
            EXPECT_TRUE(world.boxes.shown.empty()) << "a refused key says nothing";
        }
        form->Text1->setText("02");
        form->Text2->setText("11");
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        // Builds the expected field from the text the box kept: encoded first and then filled with
        // blanks, because the limit counts bytes and not characters.
        std::string name = cp932::encode(c.kept.toStdString());
        name.resize(storage::HolidayRecord::kNameBytes, ' ');
        ASSERT_EQ(fileBytes().size(), storage::HolidayRecord::kSize);
        // The first eight bytes are the date, so the name field starts at offset 8.
        EXPECT_EQ(fileBytes().substr(8), name);
    }
}

// Full-width digits, as a Japanese input method left on types them, are read as digits.
TEST_F(HolidayEditorTest, FullWidthMonthAndDay_AddTheHoliday) {
    open();
    for (QLineEdit* box : {form->Text1, form->Text2})
        EXPECT_TRUE(box->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    form->Text1->setFocus();
    // The text arrives as one finished piece, as from an input method, not as key presses.
    // checkDateField refuses full-width digits as they are, so the box has to turn ５ into 5 before
    // that check can make 05 of it.
    testing::commitText(form->Text1, QStringLiteral("５"));
    QTest::keyClick(form->Text1, Qt::Key_Tab);
    testing::typeAndTab(form->Text2, QStringLiteral("１２"));
    EXPECT_TRUE(world.boxes.shown.empty());
    EXPECT_EQ(form->Text1->text(), "05");
    form->Text3->setText("Kenpo");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_EQ(listTexts(), QStringList{"05/12Kenpo     "});
}

TEST_F(HolidayEditorTest, AddWithAnEmptyBox_ShowsTheEmptyFieldMessage_WritesNothing) {
    open();
    struct Case {
        const char* month;
        const char* day;
        const char* name;
    };
    // One box is left empty in each case, and a different one each time, so a check that forgot
    // one of the three would let its case through.
    for (const Case& c : {Case{"05", "03", ""}, Case{"", "03", "Kenpo"}, Case{"05", "", "X"}}) {
        world.boxes.shown.clear();
        fill(c.month, c.day, c.name);
        // Starts the focus away from Text1. That it is there at the end then shows that the
        // message sent it, whichever box was empty.
        form->Text3->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        ASSERT_EQ(world.boxes.shown.size(), 1u);
        EXPECT_EQ(world.boxes.shown[0].text, kEmptyFieldText);
        EXPECT_EQ(world.boxes.shown[0].title, QStringLiteral("未入力です。"));
        EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::None);
        EXPECT_EQ(world.boxes.shown[0].buttons, MsgButtons::Ok);
        EXPECT_TRUE(form->Text1->hasFocus());
        EXPECT_EQ(form->Text3->text(), c.name) << "the boxes keep their text";
    }
    EXPECT_EQ(fileBytes(), "");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("祝日の設定"));
}

TEST_F(HolidayEditorTest, ListIsSortedByTextWhateverTheFileOrder) {
    // The two entries of 3 May show that the name counts in the order too: Kenpo comes first in
    // the file, but Children comes first in the list.
    writeFileBytes(file(), kDate1223 + "Emperor   " + kDate0101 + "NewYear   " + kDate0503 +
                               "Kenpo     " + kDate0503 + "Children  ");
    open();
    EXPECT_EQ(listTexts(), (QStringList{"01/01NewYear   ", "05/03Children  ", "05/03Kenpo     ",
                                        "12/23Emperor   "}));
    // Opening must select nothing. A row selected from the start would let a change or delete act
    // on an entry the user had not picked.
    EXPECT_EQ(form->List1->selectedItems().size(), 0);
    EXPECT_TRUE(form->Text1->text().isEmpty());
}

TEST_F(HolidayEditorTest, SelectingPutsTheWholeNameWithoutTrailingBlanks) {
    // In the list 05/03 comes before 11/03, so row 1 is record 1 of the file. CultureDay fills all
    // ten bytes and has no blank to trim.
    writeFileBytes(file(), kDate1103 + "CultureDay" + kDate0503 + "Kenpo     ");
    open();
    selectRow(1);  // 11/03CultureDay
    EXPECT_EQ(form->Text1->text(), "11");
    EXPECT_EQ(form->Text2->text(), "03");
    EXPECT_EQ(form->Text3->text(), "CultureDay");
    // "変更" without touching the boxes keeps the ten-character name whole.
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    // The change does write record 1 again, but with the same bytes: the clock stands in 2003,
    // which is also the year of kDate1103.
    EXPECT_EQ(fileBytes(), kDate1103 + "CultureDay" + kDate0503 + "Kenpo     ");

    selectRow(0);
    EXPECT_EQ(form->Text3->text(), "Kenpo");
}

TEST_F(HolidayEditorTest, SelectingByKeyboardFillsTheBoxes) {
    writeFileBytes(file(), kDate0101 + "NewYear   " + kDate0503 + "Kenpo     ");
    open();
    // Taking the focus must not select an entry, or the first Down below would land on the second
    // one.
    form->List1->setFocus(Qt::TabFocusReason);
    // Nothing is selected yet: the first Down selects the first entry.
    QTest::keyClick(form->List1, Qt::Key_Down);
    ASSERT_EQ(form->List1->selectedItems().size(), 1);
    EXPECT_EQ(form->Text1->text(), "01");
    EXPECT_EQ(form->Text3->text(), "NewYear");
    QTest::keyClick(form->List1, Qt::Key_Down);
    ASSERT_EQ(form->List1->selectedItems().size(), 1);
    EXPECT_EQ(form->Text1->text(), "05");
    EXPECT_EQ(form->Text2->text(), "03");
    EXPECT_EQ(form->Text3->text(), "Kenpo");
}

TEST_F(HolidayEditorTest, ChangeMovesTheEntry_AndKeepsItsRecordNumber) {
    const std::string r1 = kDate0101 + "NewYear   ";
    const std::string r2 = kDate0503 + "Kenpo     ";
    const std::string r3 = kDate1103 + "Culture   ";
    writeFileBytes(file(), r1 + r2 + r3);
    open();
    selectRow(0);  // 01/01NewYear, record 1
    // The boxes are filled after the selection, because selecting a row puts that entry's own
    // month, day and name in them.
    fill("12", "31", "NewYearEve");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    // Record 1 rewritten in place with the clock's year; the others untouched.
    EXPECT_EQ(fileBytes(), kDate1231 + "NewYearEve" + r2 + r3);
    EXPECT_EQ(listTexts(), (QStringList{"05/03Kenpo     ", "11/03Culture   ", "12/31NewYearEve"}));
    // The moved entry is now last in the list but still carries record number 1. A later change or
    // delete finds its place in the file by this number, which counts from 1.
    EXPECT_EQ(form->entries().back().record, 1u);
    EXPECT_TRUE(form->Text1->text().isEmpty());
    EXPECT_TRUE(form->Text3->text().isEmpty());
    EXPECT_EQ(form->List1->selectedItems().size(), 0);
}

TEST_F(HolidayEditorTest, TwoHolidaysOnOneDay_ChangeAndDeleteActOnTheSelectedOne) {
    const std::string first = kDate0503 + "B         ";
    const std::string later = kDate0503 + "A         ";
    // Both records have the same date, so month and day cannot tell them apart. In the list the
    // second one comes first, so taking the row for the record number would hit the wrong one.
    writeFileBytes(file(), first + later);
    open();
    ASSERT_EQ(listTexts(), (QStringList{"05/03A         ", "05/03B         "}));
    selectRow(0);  // the later record, 2
    form->Text3->setText("AA");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(fileBytes(), first + kDate0503 + "AA        ");

    selectRow(0);  // 05/03AA, still record 2
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    // Record 2 is gone and record 1 is byte for byte as before, so the delete still knew the right
    // record after the change had rebuilt the list.
    EXPECT_EQ(fileBytes(), first);
    EXPECT_EQ(listTexts(), QStringList{"05/03B         "});
}

TEST_F(HolidayEditorTest, DeleteOfTheMiddleRecord_KeepsTheOthersInOrder) {
    const std::string r1 = kDate1223 + "Emperor   ";
    const std::string r2 = kDate0503 + "Kenpo     ";
    const std::string r3 = kDate0101 + "NewYear   ";
    writeFileBytes(file(), r1 + r2 + r3);
    open();
    selectRow(1);  // 05/03Kenpo, record 2
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    EXPECT_EQ(fileBytes(), r1 + r3);
    EXPECT_EQ(listTexts(), (QStringList{"01/01NewYear   ", "12/23Emperor   "}));
    // A delete works by way of a temporary file, which must be gone once it has succeeded.
    EXPECT_FALSE(std::filesystem::exists(storage::holidayTempPath(world.home.path())));

    // Deleting the last one leaves an empty file, not a missing one.
    selectRow(0);
    // Two entries are left, and each delete moves the remaining one up, so row 0 is selected both
    // times.
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    selectRow(0);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    EXPECT_EQ(form->List1->count(), 0);
    ASSERT_TRUE(std::filesystem::exists(file()));
    EXPECT_EQ(fileBytes(), "");
}

TEST_F(HolidayEditorTest, DeleteWithTheNameBoxEmptied_ShowsTheEmptyFieldMessage_DeletesNothing) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    writeFileBytes(file(), r1);
    open();
    selectRow(0);
    // The row stays selected; just the name is cleared. A delete therefore checks the boxes as an
    // add does, before it touches the file.
    form->Text3->clear();
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_EQ(world.boxes.shown[0].text, kEmptyFieldText);
    EXPECT_EQ(fileBytes(), r1);
}

TEST_F(HolidayEditorTest, ChangeWithNothingSelected_WritesNothing_ErrorFive) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    writeFileBytes(file(), r1);
    open();
    // All three boxes are filled, so the check for empty ones passes and the missing selection is
    // what stops the change.
    fill("11", "03", "Culture");
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    expectErrorReport(5);
    EXPECT_EQ(fileBytes(), r1) << "nothing appended";
    EXPECT_EQ(form->Text1->text(), "11") << "the boxes keep their text";
    EXPECT_EQ(form->Text3->text(), "Culture");
    EXPECT_EQ(listTexts(), QStringList{"05/03Kenpo     "});
}

TEST_F(HolidayEditorTest, ChangeOfARecordNoLongerInTheFile_AppendsNothing_ErrorFive) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    const std::string r2 = kDate1223 + "Emperor   ";
    writeFileBytes(file(), r1 + r2);
    open();
    // The list was read while the file had two records, so the selected entry still carries record
    // number 2.
    selectRow(1);  // 12/23Emperor, record 2
    // The file loses its second record behind the editor's back.
    writeFileBytes(file(), r1);
    // A record is 18 bytes, and so is the file now. Writing record 2 at offset 18 would make the
    // file longer, which is what the change must refuse to do.
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    expectErrorReport(5);
    EXPECT_EQ(fileBytes(), r1);
}

TEST_F(HolidayEditorTest, DeleteWithNothingSelected_DeletesNothing_ErrorFive) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    writeFileBytes(file(), r1);
    open();
    // The boxes match the listed entry exactly, yet nothing is deleted: what counts is the
    // selected row, not the text in the boxes.
    fill("05", "03", "Kenpo");
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    expectErrorReport(5);
    EXPECT_EQ(fileBytes(), r1);
    EXPECT_EQ(listTexts(), QStringList{"05/03Kenpo     "});
}

TEST_F(HolidayEditorTest, ThirtyFirstOfApril_CommonErrorReport_WritesNothing) {
    open();
    typeAndTab(form->Text1, "4");
    typeAndTab(form->Text2, "31");
    form->Text3->setText("NoDay");
    EXPECT_TRUE(world.boxes.shown.empty()) << "31 passes the day box's own check";
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // The day box knows its own range but not the month beside it, so 31 April is found out only
    // when the add makes a date of the two.
    expectErrorReport(13);
    EXPECT_EQ(fileBytes(), "");
    EXPECT_EQ(form->Text2->text(), "31");
}

// Texts that pass the boxes' own check but make no date: add and change both stop with
// the common error report and write nothing.
TEST_F(HolidayEditorTest, TextsThatPassTheCheckButMakeNoDate_WriteNothing) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    writeFileBytes(file(), r1);
    open();
    struct Case {
        const char* month;
        const char* day;
    };
    // 30 lies within 1 to 31, and 5.5 and 3.5 round to 6 and 4, so the boxes accept every one of
    // these texts. The date is made from the text as it stands, and that fails.
    for (const Case& c : {Case{"4", "31"}, Case{"2", "30"}, Case{"5.5", "3"}, Case{"5", "3.5"}}) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.day);
        world.boxes.shown.clear();
        typeAndTab(form->Text1, c.month);
        typeAndTab(form->Text2, c.day);
        form->Text3->setText("NoDay");
        ASSERT_TRUE(world.boxes.shown.empty());
        QTest::mouseClick(form->Command1, Qt::LeftButton);
        expectErrorReport(13);

        world.boxes.shown.clear();
        // Selecting fills the boxes with the old entry, so the month and day must be typed again
        // after it for the change to meet the bad date.
        selectRow(0);
        typeAndTab(form->Text1, c.month);
        typeAndTab(form->Text2, c.day);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        expectErrorReport(13);
        // Leaves the list without a selection, so that the next case's add starts as the first one
        // did.
        form->List1->clearSelection();
    }
    // Compared once after the loop: a single write by any add or change in it would show here.
    EXPECT_EQ(fileBytes(), r1);
}

TEST_F(HolidayEditorTest, TwentyNinthOfFebruary_OutsideALeapYear_IsStoredInTheNextLeapYear) {
    open();  // the clock says 2003
    fill("02", "29", "Leap");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    // The clock's 2003 has no 29 February, so the record gets 2004. Nothing is lost by that, since
    // the calendars go by the month and day of a holiday and not by its year.
    EXPECT_EQ(fileBytes(), kDate0229 + "Leap      ");
    EXPECT_EQ(listTexts(), QStringList{"02/29Leap      "});
}

// The list is narrower than its longest entries in the stand-in fonts; each still shows
// whole, beside the vertical scroll bar of a list longer than the box, with no sideways
// scrolling.
TEST_F(HolidayEditorTest, EveryEntryShowsWholeWithoutAHorizontalScrollBar) {
    std::string bytes;
    for (const char* name :
         {"クリスマス", "WWWWWWWWWW", "元日", "建国記念日", "振替休日", "みどりの日"}) {
        // クリスマス and WWWWWWWWWW both fill the ten-byte field, one with wide characters and the
        // other with broad letters, so they are the entries hardest to fit.
        bytes += kDate0503 + cp932::toField(name, 10);
    }
    writeFileBytes(file(), bytes);
    open();
    ASSERT_EQ(form->List1->count(), 6);
    // Showing the entries can queue layout work; it has to be done before the scroll bars and the
    // viewport width are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->List1->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->List1->verticalScrollBar()->isVisible());
    const QFontMetrics metrics(form->List1->font());
    // An item's text stands inside a margin on either side.
    const int margin = form->List1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // The viewport leaves out the vertical scroll bar, so this is the width that remains for text
    // beside it.
    const int room = form->List1->viewport()->width() - 2 * margin;
    for (int i = 0; i < form->List1->count(); ++i) {
        // The padding blanks are taken off first: they may run past the edge, as only the visible
        // text has to fit.
        const QString text = form->List1->item(i)->text().trimmed();
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(metrics.horizontalAdvance(text), room);
    }
}

TEST_F(HolidayEditorTest, NoCapacity_MoreThanAHundredRecordsAreListedAndAddable) {
    std::string bytes;
    // The 120 records are alike to the last byte, and each must still get an entry of its own,
    // since duplicates are not merged.
    for (int i = 0; i < 120; ++i) bytes += kDate0503 + "Kenpo     ";
    writeFileBytes(file(), bytes);
    open();
    EXPECT_EQ(form->List1->count(), 120);
    fill("01", "01", "NewYear");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    EXPECT_TRUE(world.boxes.shown.empty());
    EXPECT_EQ(form->List1->count(), 121);
    // 01/01 sorts ahead of the 120 entries of 05/03, so the added holiday stands at the top
    // although its record is the last in the file.
    EXPECT_EQ(form->List1->item(0)->text(), "01/01NewYear   ");
}

TEST_F(HolidayEditorTest, CancelAfterAnAdd_ClosesAndTheHolidayStays) {
    open();
    fill("05", "03", "Kenpo");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QTest::mouseClick(form->Command4, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // The add wrote the file at once. Cancel therefore just closes the editor and takes nothing
    // back, although the dialog's result is Rejected.
    EXPECT_EQ(fileBytes(), kDate0503 + "Kenpo     ");
}

TEST_F(HolidayEditorTest, CancelCloseBoxAndEscape_CloseWithoutCheckingTheBoxLeft) {
    enum class Way { Cancel, Escape, CloseBox };
    for (const Way way : {Way::Cancel, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(way == Way::Cancel   ? "キャンセル"
                     : way == Way::Escape ? "Escape"
                                          : "close box");
        open();
        form->Text1->setFocus(Qt::MouseFocusReason);
        // 13 would be refused on leaving the month box, so a check made on any of the three ways
        // out would show a message.
        QTest::keyClicks(form->Text1, "13");
        switch (way) {
            case Way::Cancel:
                QTest::mouseClick(form->Command4, Qt::LeftButton);
                break;
            case Way::Escape:
                QTest::keyClick(form->Text1, Qt::Key_Escape);
                break;
            case Way::CloseBox:
                form->close();
                break;
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_TRUE(world.boxes.shown.empty());
    }
}

TEST_F(HolidayEditorTest, ReadOnlyHolidayFile_CommonErrorReport_LosesNothing) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    const std::string r2 = kDate0101 + "NewYear   ";
    writeFileBytes(file(), r1 + r2);
    // The file is locked after its records are written and before the editor opens. The guard must
    // stay alive to the end of the test, as all three commands below have to meet the lock.
    ImmutableFile readOnly(file());
    if (!readOnly.ok()) GTEST_SKIP() << "this file system cannot make a file immutable";
    open();
    ASSERT_EQ(form->List1->count(), 2) << "a read-only file still reads";

    fill("11", "03", "Culture");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    expectErrorReport(70);

    world.boxes.shown.clear();
    // Selecting fills the boxes with a complete entry, so the change gets past its own checks and
    // fails at the write. Row 1 is 05/03, record 1.
    selectRow(1);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    expectErrorReport(70);

    world.boxes.shown.clear();
    // Selects again so that the delete does not depend on what the failed change left in the list
    // and boxes.
    selectRow(1);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    expectErrorReport(70);

    // The failed commands must leave both sides alone: the bytes in the file and the two entries
    // in the list.
    EXPECT_EQ(fileBytes(), r1 + r2);
    EXPECT_EQ(form->List1->count(), 2);
}

TEST_F(HolidayEditorTest, DeleteThatCannotMakeItsTemporaryFile_LeavesTheFileAsItWas) {
    const std::string r1 = kDate0503 + "Kenpo     ";
    const std::string r2 = kDate0101 + "NewYear   ";
    writeFileBytes(file(), r1 + r2);
    // A folder with something in it where the temporary file must go.
    std::filesystem::create_directories(storage::holidayTempPath(world.home.path()) / "x");
    open();
    selectRow(0);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    // Only the start of the report is compared, not its number, as the cause here lies with the
    // file system.
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_TRUE(reportedIn(world.boxes.shown[0], *form));
    EXPECT_EQ(fileBytes(), r1 + r2);
    EXPECT_EQ(form->List1->count(), 2);
}

TEST_F(HolidayEditorTest, HolidayFileThatCannotBeRead_ReportsOnOpening_WithAnEmptyList) {
    // Stands in the way before open(), so the very first read fails. The editor must catch that
    // itself and still come up.
    std::filesystem::create_directory(file());
    open();
    ASSERT_EQ(world.boxes.shown.size(), 1u);
    EXPECT_TRUE(world.boxes.shown[0].text.startsWith(QStringLiteral("エラー番号")));
    EXPECT_EQ(world.boxes.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_TRUE(reportedIn(world.boxes.shown[0], *form));
    EXPECT_EQ(form->List1->count(), 0);

    // An add then fails the same way and leaves the folder alone.
    fill("05", "03", "Kenpo");
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // The boxes were not cleared, so the count of two is the report from opening and one more from
    // the add.
    EXPECT_EQ(world.boxes.shown.size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
}  // namespace diary
