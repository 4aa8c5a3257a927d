// Number fields take full-width digits, as a Japanese input method left on types them,
// and tell the input method that digits are wanted.
#include "widgets/qt_number_field.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>

#include "support_qt/qt_app.h"
#include "support_qt/qt_input.h"

namespace diary::testing {
namespace {

using Enter = void (*)(QWidget*, const QString&);

struct Way {
    const char* name;
    Enter enter;
};
const Way kWays[] = {
    {"typed key by key", &typeText},
    {"committed by the input method", &commitText},
};

TEST(NumberField, LineEditReadsFullWidthDigitsWhicheverWayTheyCome) {
    qtApp();
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        QLineEdit edit;
        makeNumberField(edit);
        edit.setText("9");
        edit.setCursorPosition(0);
        way.enter(&edit, QStringLiteral("１２"));
        EXPECT_EQ(edit.text(), "129");
        EXPECT_EQ(edit.cursorPosition(), 2) << "the cursor stays after what was entered";
    }
    QLineEdit edit;
    makeNumberField(edit, NumberInput::WithLetters);
    edit.setText(QStringLiteral("令和９"));  // as a paste or the program sets it
    EXPECT_EQ(edit.text(), QStringLiteral("令和9"));
    edit.setText(QStringLiteral("Ｈ３１"));
    EXPECT_EQ(edit.text(), "H31");
}

TEST(NumberField, SpinBoxAndTimeEditTakeFullWidthDigits) {
    qtApp();
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        QSpinBox spin;
        spin.setRange(1, 1440);
        makeNumberField(spin);
        spin.show();
        spin.setFocus();
        spin.selectAll();
        way.enter(&spin, QStringLiteral("１２"));
        EXPECT_EQ(spin.value(), 12);

        QTimeEdit time(QTime(7, 0));
        time.setDisplayFormat("H:mm");
        makeNumberField(time);
        time.show();
        time.setFocus();
        time.setSelectedSection(QDateTimeEdit::HourSection);
        way.enter(&time, QStringLiteral("９"));
        EXPECT_EQ(time.time(), QTime(9, 0));
    }
}

TEST(NumberField, InputMethodIsToldThatDigitsAreWanted) {
    qtApp();
    QLineEdit digits, year;
    makeNumberField(digits);
    makeNumberField(year, NumberInput::WithLetters);
    EXPECT_TRUE(digits.inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    EXPECT_TRUE(digits.inputMethodHints().testFlag(Qt::ImhPreferNumbers));
    EXPECT_FALSE(year.inputMethodHints().testFlag(Qt::ImhDigitsOnly)) << "an era year has letters";
    EXPECT_TRUE(year.inputMethodHints().testFlag(Qt::ImhPreferNumbers));
}

}  // namespace
}  // namespace diary::testing
