#include "entry/form2.h"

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

Form2::Form2(AppContext& context, const PickedEntry& pick, QWidget* parent)
    : QDialog(parent), context_(context), pick_(pick) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("今日の予定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    setFixedSize(twipsSize(2688, 1584));

    Text1 = timeField(this, "Text1", 96, 252, 320, 264);
    Label1 = label(this, QStringLiteral("Label1"), ":", 444, 288);
    Text2 = timeField(this, "Text2", 500, 252, 320, 264);
    Label3 = label(this, QStringLiteral("Label3"), "-", 888, 288);
    Text3 = timeField(this, "Text3", 1032, 252, 320, 264);
    Label2 = label(this, QStringLiteral("Label2"), ":", 1368, 288);
    Text4 = timeField(this, "Text4", 1420, 252, 320, 264);
    static constexpr int kOptionY[3] = {60, 282, 504};
    static constexpr int kLabelY[3] = {72, 294, 516};
    static constexpr const char* kColorNames[3] = {"黒", "赤", "青"};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = optionButton(this, i, 1896, kOptionY[i], 204, 180);
        Label4[i] = label(this, arrayName("Label4", i), kColorNames[i], 2160, kLabelY[i]);
    }
    Text5 = textBox(this, "Text5", 84, 756, 1692, 456);
    Command1 = button(this, "Command1", "入力", "今日の予定を入力します", 1884, 768, 684, 288);
    Command3 = button(this, "Command3", "キャンセル", "取り消します", 1884, 1188, 684, 288);
    Command3->setFont(cancelFont());
    // The text is what the user types first; the time fields are tested only when they
    // have had the focus.
    setTabOrderOf({Text1, Text2, Text3, Text4, Option1[0], Option1[1], Option1[2], Text5, Command1,
                   Command3});

    guard_ = new TimeFieldGuard(*this, context_.boxes);
    guard_->add(Text1, TimeKind::Hour);
    guard_->add(Text2, TimeKind::Minute);
    guard_->add(Text3, TimeKind::Hour);
    guard_->add(Text4, TimeKind::Minute);

    connect(Command1, &QPushButton::clicked, this, &Form2::command1Click);
    connect(Command3, &QPushButton::clicked, this, &Form2::command3Click);
    prefill();
    Text5->setFocus();
}

void Form2::prefill() {
    const TimeTexts start = timeTextsOfY(pick_.y1);
    const TimeTexts end = timeTextsOfY(pick_.y2);
    Text1->setText(QString::fromStdString(start.hour));
    Text2->setText(QString::fromStdString(start.minute));
    Text3->setText(QString::fromStdString(end.hour));
    Text4->setText(QString::fromStdString(end.minute));
    Option1[0]->setChecked(true);
    guard_->rememberPrefill();
}

void Form2::command1Click() {
    if (!guard_->checkChanged()) return;
    reportErrors(this, context_.boxes, [this] {
        int option = 0;
        for (int i = 0; i < 3; ++i) {
            if (Option1[i]->isChecked()) option = i;
        }
        const EntryFields fields{utf8(Text1->text()),       utf8(Text2->text()),
                                 utf8(Text3->text()),       utf8(Text4->text()),
                                 kOptionColorCodes[option], utf8(Text5->toPlainText())};
        emit stored(storeNewEntry(context_.home, pick_, fields));
        accept();
    });
}

void Form2::command3Click() {
    reportErrors(this, context_.boxes, [this] {
        emit wiped(cancelledNewEntryWipe(pick_));
        reject();
    });
}

}  // namespace diary
