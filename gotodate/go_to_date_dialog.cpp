#include "gotodate/go_to_date_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "base/diary_error.h"
#include "base/numbers.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "drawing/qt_canvas.h"
#include "gotodate/year_field.h"
#include "holidays/qt_date_field_guard.h"
#include "koyomi/era_year.h"
#include "widgets/qt_dialog_place.h"
#include "widgets/qt_grow_to_text.h"
#include "widgets/qt_number_field.h"

namespace diary {
namespace {

// Thrown inside "移動" for a box that is empty or holds no number: the dialog's own
// message, not the common error report.
struct NotANumber {};

std::int16_t boxNumber(const QLineEdit* box) {
    try {
        return toInt16(box->text().toStdString());
    } catch (const DiaryError& e) {
        if (e.number() == err::TypeMismatch) throw NotANumber{};
        throw;  // overflow: the common error report
    }
}

}  // namespace

GoToDateDialog::GoToDateDialog(AppContext& context, ShowWeekFn showWeek, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      context_(context),
      showWeek_(std::move(showWeek)) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("指定月日への移動"));
    // The design's outer size, taken as the inside: its controls reach almost to its
    // bottom edge, so a title bar taken off it would cut the lowest button.
    setFixedSize(twipsToPixels(3168), twipsToPixels(924));

    // The year box is widened to the left, as far as the dialog's edge leaves room, for the
    // four-digit and era years it also takes; the other controls keep their places.
    Text1 = placeControl(new QLineEdit(this), "Text1", 48, 324, 420, 372);
    Label1 = placeControl(new QLabel(QStringLiteral("年"), this), "Label1", 480, 444, 168, 240);
    Text2 = placeControl(new QLineEdit(this), "Text2", 720, 324, 312, 372);
    Label2 = placeControl(new QLabel(QStringLiteral("月"), this), "Label2", 1128, 456, 180, 240);
    Text3 = placeControl(new QLineEdit(this), "Text3", 1356, 324, 312, 372);
    Label3 = placeControl(new QLabel(QStringLiteral("日"), this), "Label3", 1740, 456, 192, 276);
    for (QLineEdit* box : {Text1, Text2, Text3})
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The labels "年", "月" and "日" name their boxes for a screen reader.
    Label1->setBuddy(Text1);
    Label2->setBuddy(Text2);
    Label3->setBuddy(Text3);
    makeNumberField(*Text1, NumberInput::WithLetters);  // also an era year, "令和9"
    makeNumberField(*Text2);
    makeNumberField(*Text3);
    Command1 = placeControl(new QPushButton(QStringLiteral("移動"), this), "Command1", 1992, 72,
                            1068, 372);
    Command2 = placeControl(new QPushButton(QStringLiteral("キャンセル"), this), "Command2", 1968,
                            540, 1068, 372);
    for (QPushButton* b : {Command1, Command2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Text3);
    setTabOrder(Text3, Command1);
    setTabOrder(Command1, Command2);

    guard_ = newDateFieldGuard(*this, context_.boxes);
    // Beside the two-digit year, a four-digit one or an era year.
    guard_->watch(Text1, [](std::string_view text) {
        const holidays::DateFieldResult r = gotodate::checkYearField(text);
        return FieldVerdict{r.accepted, r.text,
                            r.accepted ? std::string() : std::string(gotodate::kYearRefusal)};
    });
    guard_->watch(Text2, dateFieldCheck(holidays::kMonthRule));
    guard_->watch(Text3, dateFieldCheck(holidays::kDayRule));
    guard_->passFocusTo(Command2);

    connect(Command1, &QPushButton::clicked, this, &GoToDateDialog::go);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    growToText(*this);  // a large desktop font cuts no caption
    moveFromScreenCorner(this, 2000, 2000);
    Text1->setFocus(Qt::OtherFocusReason);
}

void GoToDateDialog::go() {
    bool refused = false;
    const bool ran = reportErrors(this, context_.boxes, [&] {
        int y = 0, m = 0, d = 0;
        try {
            const std::optional<int> era = koyomi::gregorianYearOfEra(Text1->text().toStdString());
            y = era ? *era : boxNumber(Text1);
            m = boxNumber(Text2);
            d = boxNumber(Text3);
        } catch (const NotANumber&) {
            refused = true;
            context_.boxes.show(this, QStringLiteral("入力数字を確認して下さい"), QString(),
                                MsgIcon::None, MsgButtons::Ok);
            return;
        }
        const Date date = makeDate(y, m, d);
        // Read afresh for this one showing: holidays changed since the start show here.
        const auto holidays = storage::readHolidays(context_.home);
        showWeek_(mondayOf(date), holidays);
    });
    if (ran && !refused) accept();
}

void GoToDateDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (focusWidget() == Command2) {
        Command2->click();
        return;
    }
    if (auto* box = qobject_cast<QLineEdit*>(focusWidget()); box && !guard_->check(box)) return;
    Command1->click();
}

}  // namespace diary

#include "moc_go_to_date_dialog.cpp"
