#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

// The focus-out check of the eight time fields, in both dialogs, with the boxes scripted.
namespace diary::testing {
namespace {

using week::yOfTime;

enum Kind { Hour, Minute };

struct Case {
    const char* name;
    Kind kind;
    const char* typed;
    const char* after;    // the field's text after leaving it
    const char* message;  // nullptr: no box
};

constexpr const char* kHourRange = "8から21の整数を入力して下さい。";
constexpr const char* kMinuteRange = "0から59の整数を入力して下さい。";
constexpr const char* kHourOut = "時間が範囲外です。\r8から21の整数を入力して下さい。";
constexpr const char* kMinuteOut = "時間が範囲外です。\r0から59の整数を入力して下さい。";

const Case kCases[] = {
    {"hour8", Hour, "8", "08", nullptr},
    {"hour13", Hour, "13", "13", nullptr},
    {"hour7", Hour, "7", "7", kHourOut},
    {"hour22", Hour, "22", "22", kHourOut},
    {"hour7.5", Hour, "7.5", "07.5", nullptr},
    {"hour9.5", Hour, "9.5", "9.5", nullptr},
    {"hourLetters", Hour, "abc", "abc", kHourRange},
    {"hourEmpty", Hour, "", "", kHourRange},
    {"hourSpaces", Hour, "   ", "   ", kHourRange},
    {"hourFullWidth", Hour, "１２", "12", nullptr},
    {"hourFullWidthOut", Hour, "２２", "22", kHourOut},
    {"hourMinus1", Hour, "-1", "-1", kHourOut},
    {"hour99999", Hour, "99999", "99999", kHourRange},
    {"minute0", Minute, "0", "00", nullptr},
    {"minute5", Minute, "5", "05", nullptr},
    {"minute45", Minute, "45", "45", nullptr},
    {"minute60", Minute, "60", "60", kMinuteOut},
    {"minuteMinus1", Minute, "-1", "-1", kMinuteOut},
    {"minute7.5", Minute, "7.5", "07.5", nullptr},
    {"minuteLetters", Minute, "xy", "xy", kMinuteRange},
    {"minuteEmpty", Minute, "", "", kMinuteRange},
    {"minuteSpaces", Minute, "  ", "  ", kMinuteRange},
    {"minuteFullWidth", Minute, "３０", "30", nullptr},
    {"minuteFullWidthLeadZero", Minute, "５", "05", nullptr},
    {"minute99999", Minute, "99999", "99999", kMinuteRange},
};

struct Field {
    QLineEdit* edit;
    Kind kind;
};

// Types each case into each field of its kind, leaves the field for `away` and checks
// the text, the box and where the focus is.
void runTable(EntryWorld& w, const char* dialog, const std::vector<Field>& fields, QWidget* away) {
    ScriptedBoxes& boxes = w.world.boxes;
    for (const Field& f : fields) {
        for (const Case& c : kCases) {
            if (c.kind != f.kind) continue;
            const std::string where =
                std::string(dialog) + " " + f.edit->objectName().toStdString() + " " + c.name;
            f.edit->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), f.edit) << where;
            f.edit->setText(QString::fromUtf8(c.typed));
            boxes.shown.clear();
            away->setFocus();
            EXPECT_EQ(f.edit->text(), QString::fromUtf8(c.after)) << where;
            if (c.message) {
                ASSERT_EQ(boxes.shown.size(), 1u) << where;
                EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.message)) << where;
                EXPECT_EQ(boxes.shown[0].title, "入力数字を確認して下さい。") << where;
                EXPECT_EQ(boxes.shown[0].icon, MsgIcon::None) << where;
                EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok) << where;
                EXPECT_EQ(QApplication::focusWidget(), f.edit) << where << ": focus back";
            } else {
                EXPECT_TRUE(boxes.shown.empty()) << where;
                EXPECT_EQ(QApplication::focusWidget(), away) << where;
            }
        }
        // Leave the field with a value it accepts for the next one.
        f.edit->setFocus();
        f.edit->setText("10");
        away->setFocus();
    }
}

TEST(TimeFieldsInDialogs, NewEntryDialogFieldsCheckedWhenLeft) {
    EntryWorld w;
    w.start();
    ModalDriver driver([&](QWidget* d) {
        auto* f = qobject_cast<EntryDialog*>(d);
        ASSERT_NE(f, nullptr);
        runTable(w, "Form2",
                 {{f->startHour, Hour},
                  {f->startMinute, Minute},
                  {f->endHour, Hour},
                  {f->endMinute, Minute}},
                 f->text);
        // A refused field keeps "入力" from writing anything.
        f->startHour->setFocus();
        f->startHour->setText("25");
        f->text->setFocus();
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
    });
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    w.clickTime(Qt::LeftButton, 2, 10, 0);
    ASSERT_TRUE(driver.opened());
    EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
}

TEST(TimeFieldsInDialogs, ChangeEntryDialogFieldsCheckedWhenLeft) {
    EntryWorld w;
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
    w.start();
    const std::string bytes = w.fileBytes();
    ModalDriver driver([&](QWidget* d) {
        auto* f = qobject_cast<EntryDialog*>(d);
        ASSERT_NE(f, nullptr);
        runTable(w, "Form3",
                 {{f->startHour, Hour},
                  {f->startMinute, Minute},
                  {f->endHour, Hour},
                  {f->endMinute, Minute}},
                 f->text);
        f->startMinute->setFocus();
        f->startMinute->setText("-5");
        f->text->setFocus();
        QTest::mouseClick(f->storeButton, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
    });
    w.click(Qt::RightButton, 1400, yOfTime(9, 30));
    ASSERT_TRUE(driver.opened());
    EXPECT_EQ(w.fileBytes(), bytes);
}

TEST(TimeFieldsInDialogs, TabAndTheColourOptionsAlsoLeaveAField) {
    EntryWorld w;
    w.start();
    ModalDriver driver([&](QWidget* d) {
        auto* f = qobject_cast<EntryDialog*>(d);
        ASSERT_NE(f, nullptr);
        f->startMinute->setFocus();
        f->startMinute->setText("5");
        QTest::keyClick(f->startMinute, Qt::Key_Tab);
        EXPECT_EQ(f->startMinute->text(), "05");
        EXPECT_EQ(QApplication::focusWidget(), f->endHour);
        QTest::mouseClick(f->endHour, Qt::LeftButton);
        f->endHour->setText("23");
        // The click on a colour that takes the focus from a refused field is used up by
        // the check: the colour stays, and the option is not left looking pressed.
        QTest::mouseClick(f->colorChoices[2], Qt::LeftButton);
        ASSERT_EQ(w.world.boxes.shown.size(), 1u);
        EXPECT_EQ(w.world.boxes.shown[0].text, kHourOut);
        EXPECT_EQ(QApplication::focusWidget(), f->endHour);
        EXPECT_TRUE(f->colorChoices[0]->isChecked());
        EXPECT_FALSE(f->colorChoices[2]->isChecked());
        EXPECT_FALSE(f->colorChoices[2]->isDown());
        // The next click is the user's again.
        QCoreApplication::processEvents();
        f->endHour->setText("20");
        QTest::mouseClick(f->colorChoices[2], Qt::LeftButton);
        EXPECT_TRUE(f->colorChoices[2]->isChecked());
        EXPECT_EQ(f->endHour->text(), "20");
    });
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    w.clickTime(Qt::LeftButton, 2, 10, 0);
    ASSERT_TRUE(driver.opened());
}

// Clicking a command button leaves the fields to the button: "キャンセル" closes without
// a box, "入力" checks the changed fields itself (one box, not two).
TEST(TimeFieldsInDialogs, CommandButtonsDecideForThemselves) {
    EntryWorld w;
    w.start();
    {
        ModalDriver driver([&](QWidget* d) {
            auto* f = qobject_cast<EntryDialog*>(d);
            ASSERT_NE(f, nullptr);
            f->startHour->setFocus();
            f->startHour->setText("30");
            QTest::mouseClick(f->storeButton, Qt::LeftButton);
            EXPECT_EQ(w.world.boxes.shown.size(), 1u);
            EXPECT_TRUE(f->isVisible());
            QTest::mouseClick(f->cancelButton, Qt::LeftButton);
            EXPECT_FALSE(f->isVisible());
            EXPECT_EQ(w.world.boxes.shown.size(), 1u);
        });
        w.clickTime(Qt::LeftButton, 2, 9, 0);
        w.clickTime(Qt::LeftButton, 2, 10, 0);
        ASSERT_TRUE(driver.opened());
    }
    EXPECT_FALSE(std::filesystem::exists(w.weekFile()));
}

}  // namespace
}  // namespace diary::testing
