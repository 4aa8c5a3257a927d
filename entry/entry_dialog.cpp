#include "entry/entry_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "entry/entry_rules.h"
#include "entry/form_entry_common.h"
#include "entry/form_entry_layout.h"
#include "entry/time_field_check.h"
#include "store/diary_store.h"
#include "text/cp932.h"
#include "widgets/qt_dialog_keys.h"
#include "widgets/qt_field_guard.h"
#include "widgets/qt_field_text_limit.h"

namespace diary {
namespace {

// Places in twips of the dialog (15 twips = 1 pixel); a label is sized to its text.
struct Place {
    const char* name;
    int x, y, w, h;
};
struct ButtonPlace {
    const char* name;  // none: the mode has no such button
    const char* caption;
    const char* toolTip;
    int x, y, w, h;
};

struct Window {
    const char* name;
    int width, height;
};
// The colour options (black, red, blue) and their captions beside them.
struct Colours {
    int x, width, height;
    std::array<int, 3> y;
    int labelX;
    std::array<int, 3> labelY;
};

// One mode's window and its controls, in the order they are made.
struct Layout {
    Window window;
    Place startHour, startColon, startMinute, dash, endHour, endColon, endMinute;
    Colours colours;
    Place text;
    ButtonPlace enter, remove, cancel;
};

constexpr Layout kNewSpan{
    {"Form2", 2688, 1584},
    {"Text1", 96, 252, 320, 264},
    {"Label1", 444, 288, 0, 0},
    {"Text2", 500, 252, 320, 264},
    {"Label3", 888, 288, 0, 0},
    {"Text3", 1032, 252, 320, 264},
    {"Label2", 1368, 288, 0, 0},
    {"Text4", 1420, 252, 320, 264},
    {1896, 204, 180, {60, 282, 504}, 2160, {72, 294, 516}},
    {"Text5", 84, 756, 1692, 456},
    {"Command1", "入力", "今日の予定を入力します", 1884, 768, 684, 288},
    {nullptr, nullptr, nullptr, 0, 0, 0, 0},
    {"Command3", "キャンセル", "取り消します", 1884, 1188, 684, 288},
};

constexpr Layout kStoredEntry{
    {"Form3", 2652, 1872},
    {"Text2", 48, 312, 324, 264},
    {"Label3", 420, 336, 0, 0},
    {"Text3", 492, 312, 324, 264},
    {"Label2", 855, 360, 0, 0},
    {"Text4", 996, 312, 324, 264},
    {"Label1", 1365, 348, 0, 0},
    {"Text5", 1440, 312, 324, 264},
    {1968, 168, 180, {84, 294, 504}, 2256, {84, 288, 492}},
    {"Text1", 84, 936, 1680, 492},
    {"Command1", "変更", "予定の変更を入力します", 1884, 708, 684, 336},
    {"Command2", "削除", "予定を削除します", 1896, 1104, 684, 336},
    {"Command3", "キャンセル", "予定を継続します", 1884, 1500, 684, 336},
};

constexpr const char* kColourNames[3] = {"黒", "赤", "青"};

QLineEdit* timeFieldAt(QWidget* parent, const Place& p) {
    return timeField(parent, p.name, p.x, p.y, p.w, p.h);
}
QLabel* labelAt(QWidget* parent, const Place& p, const char* caption) {
    return label(parent, QString::fromLatin1(p.name), caption, p.x, p.y);
}
QPushButton* buttonAt(QWidget* parent, const ButtonPlace& b) {
    return button(parent, b.name, b.caption, b.toolTip, b.x, b.y, b.w, b.h);
}

// "今日の予定 1月8日(金)": the caption alone never said which day the entry is for.
QString entryDialogCaption(const PickedEntry& pick) {
    const Date day = addDays(pick.monday, entry::dayOfColumnX(pick.x) - 1);
    return QStringLiteral("今日の予定 ") + QString::fromStdString(monthDayWeekdayText(day));
}

FieldCheck timeFieldCheck(entry::TimeKind kind) {
    return [kind](std::string_view text) {
        const entry::TimeFieldResult r = entry::checkTimeField(text, kind);
        return FieldVerdict{r.accepted(), r.text, r.message};
    };
}

}  // namespace

EntryDialog::EntryDialog(AppContext& context, const PickedEntry& pick, QWidget* parent)
    : QDialog(parent), context_(context), pick_(pick) {
    const Layout& l = pick_.isStored() ? kStoredEntry : kNewSpan;
    setObjectName(QLatin1String(l.window.name));
    setWindowTitle(entryDialogCaption(pick_));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    SeriesStore* series = context_.series;
    if (series && pick_.isStored()) {
        const auto records = storage::readWeek(storage::weekFilePath(context_.home, pick_.monday),
                                               storage::IfMissing::ReadEmpty);
        if (*pick_.record <= records.size())
            occurrence_ = series->occurrenceOf(pick_.monday, records[*pick_.record - 1]);
    }
    // The repeat rows below the dialog's own controls: a new entry, or an occurrence.
    const bool repeatRows = series && (!pick_.isStored() || occurrence_);
    setFixedSize(twipsSize(l.window.width, l.window.height + (repeatRows ? kRepeatRowsHeight : 0)));

    startHour = timeFieldAt(this, l.startHour);
    startColon = labelAt(this, l.startColon, ":");
    startMinute = timeFieldAt(this, l.startMinute);
    dash = labelAt(this, l.dash, "-");
    endHour = timeFieldAt(this, l.endHour);
    endColon = labelAt(this, l.endColon, ":");
    endMinute = timeFieldAt(this, l.endMinute);
    // Auto-exclusive options start with none selected, which a stored colour code that
    // none of the three has leaves so.
    for (int i = 0; i < 3; ++i) {
        const Colours& c = l.colours;
        colorChoices[i] = optionButton(this, i, c.x, c.y[i], c.width, c.height);
        colorLabels[i] =
            label(this, arrayName("Label4", i), kColourNames[i], c.labelX, c.labelY[i]);
    }
    text = textBox(this, l.text.name, l.text.x, l.text.y, l.text.w, l.text.h);
    // Names for a screen reader: the fields stand without labels, and each colour's name is
    // a label of its own beside its option.
    startHour->setAccessibleName(QStringLiteral("開始時刻の時"));
    startMinute->setAccessibleName(QStringLiteral("開始時刻の分"));
    endHour->setAccessibleName(QStringLiteral("終了時刻の時"));
    endMinute->setAccessibleName(QStringLiteral("終了時刻の分"));
    for (int i = 0; i < 3; ++i) colorLabels[i]->setBuddy(colorChoices[i]);
    text->setAccessibleName(QStringLiteral("予定の内容"));
    limitToFieldBytes(*text, storage::ScheduleRecord::kTextBytes, context_.boxes);
    storeButton = buttonAt(this, l.enter);
    if (l.remove.name) deleteButton = buttonAt(this, l.remove);
    cancelButton = buttonAt(this, l.cancel);
    cancelButton->setFont(cancelFont());
    if (repeatRows) {
        const Date day = addDays(pick_.monday, entry::dayOfColumnX(pick_.x) - 1);
        // Below the lowest control, the cancel button.
        repeat = makeRepeatFields(this, day, l.cancel.y + l.cancel.h + 36);
        // Wider by what the rows' labels push their fields to the right; the designed
        // controls keep their places.
        if (repeat->width > l.window.width) setFixedWidth(twipsToPixels(repeat->width));
        if (occurrence_) {
            const series::Series* s = series->seriesSet().find(occurrence_->uid);
            shownChoice_ = s ? series::choiceOfRule(s->rule, s->start) : std::nullopt;
            if (shownChoice_) {
                repeat->show(*shownChoice_);
            } else {
                repeat->disable();
            }
            repeat->repeat->setToolTip(
                QString::fromStdString(series->ruleTextOf(occurrence_->uid)));
        }
    }
    // The text is what the user types first; the time fields are checked only when they
    // have had the focus.
    setTabOrderOf({startHour, startMinute, endHour, endMinute, colorChoices[0], colorChoices[1],
                   colorChoices[2], text, storeButton});
    if (repeat)
        setTabOrderOf(
            {text, repeat->repeat, repeat->end, repeat->until, repeat->count, storeButton});
    if (deleteButton)
        setTabOrderOf({storeButton, deleteButton, cancelButton});
    else
        setTabOrderOf({storeButton, cancelButton});

    // The command buttons decide for themselves: "入力"/"変更" check every changed field
    // before writing, "キャンセル" and "削除" use no field.
    guard_ = new FieldGuard(*this, context_.boxes, QString::fromUtf8(entry::kTimeFieldTitle));
    guard_->watch(startHour, timeFieldCheck(entry::TimeKind::Hour));
    guard_->watch(startMinute, timeFieldCheck(entry::TimeKind::Minute));
    guard_->watch(endHour, timeFieldCheck(entry::TimeKind::Hour));
    guard_->watch(endMinute, timeFieldCheck(entry::TimeKind::Minute));
    for (QWidget* b : {storeButton, deleteButton, cancelButton}) {
        if (b) guard_->passFocusTo(b);
    }

    connect(storeButton, &QPushButton::clicked, this, &EntryDialog::command1Click);
    if (deleteButton)
        connect(deleteButton, &QPushButton::clicked, this, &EntryDialog::command2Click);
    connect(cancelButton, &QPushButton::clicked, this, &EntryDialog::command3Click);
    // Ctrl+Enter, from any control, is the click on "入力" or "変更": Enter alone is a line
    // break in the text box, and the dialog has no default button.
    clickOnCtrlEnter(*this, *storeButton);
    pressButtonsBySpaceAlone(*this);
    prefill();
    text->setFocus();
}

void EntryDialog::prefill() {
    const entry::TimeTexts start = entry::timeTextsOfY(pick_.y1);
    const entry::TimeTexts end = entry::timeTextsOfY(pick_.y2);
    startHour->setText(QString::fromStdString(start.hour));
    startMinute->setText(QString::fromStdString(start.minute));
    endHour->setText(QString::fromStdString(end.hour));
    endMinute->setText(QString::fromStdString(end.minute));
    if (pick_.isStored()) {
        // The text box shows a stored CR LF as one line break, and the text without the
        // blanks that pad it to its field, so that the end of the text is where it ends.
        text->setPlainText(QString::fromStdString(cp932::trimRight(pick_.text)));
        const int option = entry::optionOfColorCode(pick_.color);
        if (option >= 0) colorChoices[option]->setChecked(true);
    } else {
        colorChoices[0]->setChecked(true);
    }
    guard_->rememberPrefill();
}

void EntryDialog::command1Click() {
    if (!guard_->checkChanged()) return;
    reportErrors(this, context_.boxes, [this] {
        float code = 0.0f;  // no option selected: black
        for (int i = 0; i < 3; ++i) {
            if (colorChoices[i]->isChecked()) code = entry::kOptionColorCodes[i];
        }
        const entry::EntryFields fields{utf8(startHour->text()),
                                        utf8(startMinute->text()),
                                        utf8(endHour->text()),
                                        utf8(endMinute->text()),
                                        code,
                                        utf8(text->toPlainText())};
        if (occurrence_) {
            const bool ruleChanged = shownChoice_ && repeat->choice() != *shownChoice_;
            const auto scope = ruleChanged ? askRuleScope() : askScope(false);
            if (!scope) return;
            wroteSeries_ = true;
            const storage::ScheduleRecord record = entry::changedEntryOf(pick_, fields);
            if (ruleChanged) {
                context_.series->changeRule(*occurrence_, *scope, record, repeat->choice());
            } else {
                context_.series->changeOccurrence(*occurrence_, *scope, record);
            }
        } else if (repeat && repeat->choice().repeat != series::Repeat::None) {
            wroteSeries_ = true;
            context_.series->addEntrySeries(entry::newEntryOf(pick_, fields), repeat->choice());
        } else if (pick_.isStored()) {
            entry::changeEntry(context_.store->files(), pick_, fields);
        } else {
            entry::storeNewEntry(context_.store->files(), pick_, fields);
        }
        accept();
    });
}

void EntryDialog::command2Click() {
    reportErrors(this, context_.boxes, [this] {
        if (occurrence_) {
            const auto scope = askScope(true);
            if (!scope) return;
            wroteSeries_ = true;
            context_.series->deleteOccurrence(*occurrence_, *scope);
        } else {
            entry::deleteEntry(context_.store->files(), pick_);
        }
        accept();
    });
}

std::optional<series::Scope> EntryDialog::askScope(bool deleting) {
    const QString question = deleting ? QStringLiteral("繰り返しの予定を削除します。")
                                      : QStringLiteral("繰り返しの予定を変更します。");
    const int answer =
        context_.boxes.choose(this, question,
                              {QStringLiteral("この予定だけ"), QStringLiteral("これ以降すべて"),
                               QStringLiteral("すべて")});
    static constexpr series::Scope kScopes[] = {
        series::Scope::ThisOnly, series::Scope::ThisAndFollowing, series::Scope::All};
    if (answer < 0 || answer > 2) return std::nullopt;
    return kScopes[answer];
}

std::optional<series::Scope> EntryDialog::askRuleScope() {
    // A rule is the series' own: it changes from an occurrence on, or for all of them.
    const int answer =
        context_.boxes.choose(this, QStringLiteral("繰り返しの予定の繰り返し方を変更します。"),
                              {QStringLiteral("これ以降すべて"), QStringLiteral("すべて")});
    static constexpr series::Scope kScopes[] = {series::Scope::ThisAndFollowing,
                                                series::Scope::All};
    if (answer < 0 || answer > 1) return std::nullopt;
    return kScopes[answer];
}

void EntryDialog::command3Click() {
    reject();
}

void EntryDialog::reject() {
    // However it is left without storing (キャンセル, Esc, the close box), a stored entry's
    // dialog draws nothing and a new span's takes the span's marks away.
    if (!pick_.isStored()) {
        const bool wipedMarks =
            reportErrors(this, context_.boxes, [this] { emit spanCancelled(); });
        if (!wipedMarks) return;
    }
    QDialog::reject();
}

}  // namespace diary

#include "moc_entry_dialog.cpp"
