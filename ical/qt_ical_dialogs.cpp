#include "ical/qt_ical_dialogs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

#include "context/qt_app_context.h"
#include "context/qt_message_boxes.h"
#include "holidays/qt_holiday_calendar.h"
#include "holidays/qt_national_holiday_setting.h"
#include "ical/qt_ical_commands.h"
#include "ical/qt_progress.h"
#include "widgets/qt_number_field.h"

namespace diary::ical {

QSize DropDownDateEdit::sizeHint() const {
    return QDateEdit::sizeHint().expandedTo(comboSize());
}

QSize DropDownDateEdit::minimumSizeHint() const {
    return QDateEdit::minimumSizeHint().expandedTo(comboSize());
}

QSize DropDownDateEdit::comboSize() const {
    ensurePolished();
    QStyleOptionComboBox option;
    option.initFrom(this);
    option.editable = true;
    option.frame = true;
    // The longest date the box shows, and a blank's room for the cursor.
    const QString longest = QDate(2888, 12, 28).toString(displayFormat()) + QLatin1Char(' ');
    const QSize text(fontMetrics().horizontalAdvance(longest), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
}

namespace {

QDate qdateOf(Date d) {
    return QDate(yearOf(d), monthOf(d), dayOf(d));
}

Date dateOf(const QDate& d) {
    return makeDate(d.year(), d.month(), d.day());
}

// A date box in the diary's short-date form, with a calendar to pick from that reads like
// the diary's weeks.
QDateEdit* dateBox(AppContext& context, const char* name, Date value, QWidget* parent) {
    auto* box = new DropDownDateEdit(qdateOf(value), parent);
    box->setObjectName(QLatin1String(name));
    box->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    box->setCalendarPopup(true);
    makeNumberField(*box);
    box->setDateRange(QDate(1900, 1, 1), QDate(9998, 12, 31));
    showAsDiaryCalendar(*box->calendarWidget(), context.home,
                        nationalHolidaysShownSetting(context.userSettings));
    return box;
}

// A labelled row "<caption> from 〜 to" of date boxes, added to `layout`.
void addRangeRow(AppContext& context, QVBoxLayout* layout, QDialog* dialog, const char* caption,
                 DateRange range, QDateEdit*& from, QDateEdit*& to) {
    from = dateBox(context, "DateFrom", range.first, dialog);
    to = dateBox(context, "DateTo", range.last, dialog);
    auto* row = new QWidget(dialog);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(from);
    rowLayout->addWidget(new QLabel(QStringLiteral("〜"), row));
    rowLayout->addWidget(to);
    rowLayout->addStretch();
    auto* label = new QLabel(QString::fromUtf8(caption), dialog);
    auto* form = new QFormLayout;
    form->addRow(label, row);
    label->setBuddy(from);  // the form made the row, their container, its buddy
    // A screen reader finds the boxes inside the row, apart from the caption: each is
    // named by it ("期間(&R):" -> "期間の始め", "期間の終わり").
    QString what = QString::fromUtf8(caption);
    what.remove(QRegularExpression(QStringLiteral("\\(&.\\)|:$")));
    from->setAccessibleName(what + QStringLiteral("の始め"));
    to->setAccessibleName(what + QStringLiteral("の終わり"));
    layout->addLayout(form);
}

void okCancel(QDialog* dialog, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* buttons = new QDialogButtonBox(dialog);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CommandOk"));
    ok->setDefault(true);
    cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

bool checkRange(AppContext& context, QWidget* dialog, QDateEdit* from, QDateEdit* to) {
    if (from->date() <= to->date()) return true;
    context.boxes.show(dialog, QStringLiteral("期間の終わりが始まりより前になっています。"),
                       QString(), MsgIcon::None, MsgButtons::Ok);
    to->setFocus();
    return false;
}

}  // namespace

IcalExportDialog::IcalExportDialog(AppContext& context, DateRange range, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("IcalExportDialog"));
    setWindowTitle(QStringLiteral("iCalendar形式で書き出す"));
    auto* layout = new QVBoxLayout(this);
    addRangeRow(context_, layout, this, "期間(&R):", range, DateFrom, DateTo);
    CheckMemo = new QCheckBox(QStringLiteral("月間メモを終日の予定として書き出す(&M)"), this);
    CheckMemo->setObjectName(QStringLiteral("CheckMemo"));
    CheckHoliday =
        new QCheckBox(QStringLiteral("祝日設定の祝日を毎年の予定として書き出す(&H)"), this);
    CheckHoliday->setObjectName(QStringLiteral("CheckHoliday"));
    layout->addWidget(CheckMemo);
    layout->addWidget(CheckHoliday);
    okCancel(this, layout, CommandOk, CommandCancel);
}

ExportOptions IcalExportDialog::options() const {
    return {{dateOf(DateFrom->date()), dateOf(DateTo->date())},
            CheckMemo->isChecked(),
            CheckHoliday->isChecked()};
}

void IcalExportDialog::accept() {
    if (checkRange(context_, this, DateFrom, DateTo)) QDialog::accept();
}

QString summaryText(const QString& fileName, std::size_t events, const ImportPlan& plan) {
    const auto n = [](std::size_t v) { return QString::number(v); };
    QString text = QStringLiteral("「%1」の予定 %2 件のうち\n\n")
                       .arg(fileName, n(events + plan.unreadable.size()));
    text += QStringLiteral("追加する予定: %1 件\n").arg(n(plan.entries.size()));
    text += QStringLiteral("月間メモに書き込む終日の予定: %1 件\n").arg(n(plan.memos.size()));
    if (!plan.series.empty())
        text += QStringLiteral("繰り返しの予定として追加: %1 件\n").arg(n(plan.series.size()));
    text += QLatin1Char('\n');
    const std::size_t skipped = plan.skippedAllDay + plan.skippedMidnight + plan.skippedDuplicate +
                                plan.skippedCancelled + plan.unreadable.size();
    text += QStringLiteral("読み込まない予定: %1 件\n").arg(n(skipped));
    text += QStringLiteral("　終日の予定（その日の月間メモが空いていない）: %1 件\n")
                .arg(n(plan.skippedAllDay));
    text += QStringLiteral("　日付をまたぐ予定: %1 件\n").arg(n(plan.skippedMidnight));
    text += QStringLiteral("　日記にすでにある予定: %1 件\n").arg(n(plan.skippedDuplicate));
    text += QStringLiteral("　取り消された予定: %1 件").arg(n(plan.skippedCancelled));
    if (!plan.unreadable.empty()) {
        text += QStringLiteral("\n　読み取れない予定: %1 件").arg(n(plan.unreadable.size()));
        // The first reasons; a calendar full of broken events would not fit the screen.
        constexpr std::size_t kShownReasons = 5;
        for (std::size_t i = 0; i < plan.unreadable.size() && i < kShownReasons; ++i)
            text += QStringLiteral("\n　　") +
                    QString::fromUtf8(plan.unreadable[i]).section(QLatin1Char('\n'), 0, 0);
        if (plan.unreadable.size() > kShownReasons)
            text +=
                QStringLiteral("\n　　ほか %1 件").arg(n(plan.unreadable.size() - kShownReasons));
    }
    if (plan.skippedProperties > 0) {
        text += QStringLiteral("\n\n空の項目や読み取れない項目（場所、説明など）%1 件は省きます。")
                    .arg(n(plan.skippedProperties));
    }
    return text;
}

std::optional<ImportPlan> planWithProgress(AppContext& context, QWidget* parent,
                                           const ParsedCalendar& calendar, DateRange expansion) {
    try {
        ProgressRun progress(parent, QStringLiteral("予定を数えています..."), true);
        return planImport(calendar, context.home, expansion, progress.callback());
    } catch (const BadCalendar& e) {
        tellRefusal(context, parent, QString(), e);
        return std::nullopt;
    }
}

IcalImportDialog::IcalImportDialog(AppContext& context, const ParsedCalendar& calendar,
                                   const QString& fileName, const ImportPlan& plan,
                                   DateRange expansion, QWidget* parent)
    : QDialog(parent),
      context_(context),
      calendar_(calendar),
      fileName_(fileName),
      plan_(plan),
      expansion_(expansion) {
    setObjectName(QStringLiteral("IcalImportDialog"));
    setWindowTitle(QStringLiteral("iCalendarを読み込む"));
    auto* layout = new QVBoxLayout(this);
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    layout->addWidget(LabelSummary);

    addRangeRow(context_, layout, this, "繰り返しの予定を展開する期間(&R):", expansion, DateFrom,
                DateTo);
    CommandRecount = new QPushButton(QStringLiteral("この期間で数え直す(&C)"), this);
    CommandRecount->setObjectName(QStringLiteral("CommandRecount"));
    connect(CommandRecount, &QPushButton::clicked, this, &IcalImportDialog::recount);
    auto* recountRow = new QHBoxLayout;
    recountRow->addStretch();
    recountRow->addWidget(CommandRecount);
    layout->addLayout(recountRow);
    okCancel(this, layout, CommandOk, CommandCancel);
    showPlan();
}

void IcalImportDialog::recount() {
    if (!checkRange(context_, this, DateFrom, DateTo)) return;
    const DateRange wanted{dateOf(DateFrom->date()), dateOf(DateTo->date())};
    if (auto plan = planWithProgress(context_, this, calendar_, wanted)) {
        plan_ = std::move(*plan);
        expansion_ = wanted;
    } else {
        // Stopped or refused: the former span and its counts stay.
        DateFrom->setDate(qdateOf(expansion_.first));
        DateTo->setDate(qdateOf(expansion_.last));
    }
    showPlan();
}

void IcalImportDialog::accept() {
    if (!checkRange(context_, this, DateFrom, DateTo)) return;
    if (!(DateRange{dateOf(DateFrom->date()), dateOf(DateTo->date())} == expansion_)) {
        recount();
        return;
    }
    QDialog::accept();
}

void IcalImportDialog::showPlan() {
    LabelSummary->setText(
        summaryText(QFileInfo(fileName_).fileName(), calendar_.eventCount(), plan_));
}

}  // namespace diary::ical
