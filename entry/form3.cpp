#include "entry/form3.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "entry/entry_rules.h"
#include "entry/form_entry_common.h"
#include "entry/form_entry_layout.h"
#include "platform/qt_app_context.h"
#include "platform/qt_error_report.h"

namespace diary {

Form3::Form3(AppContext& context, const PickedEntry& pick, QWidget* parent)
    : QDialog(parent), context_(context), pick_(pick) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("今日の予定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    setFixedSize(twipsSize(2652, 1872));

    Text2 = timeField(this, "Text2", 48, 312, 324, 264);
    Label3 = label(this, QStringLiteral("Label3"), ":", 420, 336);
    Text3 = timeField(this, "Text3", 492, 312, 324, 264);
    Label2 = label(this, QStringLiteral("Label2"), "-", 855, 360);
    Text4 = timeField(this, "Text4", 996, 312, 324, 264);
    Label1 = label(this, QStringLiteral("Label1"), ":", 1365, 348);
    Text5 = timeField(this, "Text5", 1440, 312, 324, 264);
    static constexpr int kOptionY[3] = {84, 294, 504};
    static constexpr int kLabelY[3] = {84, 288, 492};
    static constexpr const char* kColorNames[3] = {"黒", "赤", "青"};
    // Auto-exclusive options start with none selected, which a stored colour code that
    // none of the three has leaves so.
    for (int i = 0; i < 3; ++i) {
        Option1[i] = optionButton(this, i, 1968, kOptionY[i], 168, 180);
        Label4[i] = label(this, arrayName("Label4", i), kColorNames[i], 2256, kLabelY[i]);
    }
    Text1 = textBox(this, "Text1", 84, 936, 1680, 492);
    Command1 = button(this, "Command1", "変更", "予定の変更を入力します", 1884, 708, 684, 336);
    Command2 = button(this, "Command2", "削除", "予定を削除します", 1896, 1104, 684, 336);
    Command3 = button(this, "Command3", "キャンセル", "予定を継続します", 1884, 1500, 684, 336);
    Command3->setFont(cancelFont());
    setTabOrderOf({Text2, Text3, Text4, Text5, Option1[0], Option1[1], Option1[2], Text1, Command1,
                   Command2, Command3});

    guard_ = new TimeFieldGuard(*this, context_.boxes);
    guard_->add(Text2, TimeKind::Hour);
    guard_->add(Text3, TimeKind::Minute);
    guard_->add(Text4, TimeKind::Hour);
    guard_->add(Text5, TimeKind::Minute);

    connect(Command1, &QPushButton::clicked, this, &Form3::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form3::command2Click);
    // Cancel stores and draws nothing, like the close button.
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    prefill();
    Text1->setFocus();
}

void Form3::prefill() {
    const TimeTexts start = timeTextsOfY(pick_.y1);
    const TimeTexts end = timeTextsOfY(pick_.y2);
    Text2->setText(QString::fromStdString(start.hour));
    Text3->setText(QString::fromStdString(start.minute));
    Text4->setText(QString::fromStdString(end.hour));
    Text5->setText(QString::fromStdString(end.minute));
    Text1->setPlainText(QString::fromStdString(pick_.text));
    const int option = optionOfColorCode(pick_.color);
    if (option >= 0) Option1[option]->setChecked(true);
    guard_->rememberPrefill();
}

void Form3::command1Click() {
    if (!guard_->checkChanged()) return;
    reportErrors(this, context_.boxes, [this] {
        float code = 0.0f;  // no option selected: black
        for (int i = 0; i < 3; ++i) {
            if (Option1[i]->isChecked()) code = kOptionColorCodes[i];
        }
        const EntryFields fields{utf8(Text2->text()),
                                 utf8(Text3->text()),
                                 utf8(Text4->text()),
                                 utf8(Text5->text()),
                                 code,
                                 utf8(Text1->toPlainText())};
        emit stored(changeEntry(context_.home, pick_, fields));
        accept();
    });
}

void Form3::command2Click() {
    reportErrors(this, context_.boxes, [this] {
        emit wiped(deleteEntry(context_.home, pick_));
        accept();
    });
}

}  // namespace diary
