#include "entry/qt_repeat_fields.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "entry/form_entry_layout.h"
#include "widgets/qt_dialog_place.h"

namespace diary {

namespace {

enum EndItem { kNever, kUntil, kCount };

QDate qDateOf(Date d) {
    return QDate(yearOf(d), monthOf(d), dayOf(d));
}

Date dateOfQ(const QDate& d) {
    return makeDate(d.year(), d.month(), d.day());
}

// The end's own field beside its choice: the date or the number, as chosen.
void showEndField(RepeatFields& f) {
    const int item = f.end->currentIndex();
    f.until->setVisible(item == kUntil);
    f.count->setVisible(item == kCount);
}

void enableEnd(RepeatFields& f) {
    const bool repeats = f.repeat->currentIndex() > 0;
    f.endLabel->setEnabled(repeats);
    f.end->setEnabled(repeats);
    f.until->setEnabled(repeats);
    f.count->setEnabled(repeats);
}

}  // namespace

series::RuleChoice RepeatFields::choice() const {
    series::RuleChoice c;
    c.repeat =
        series::kRepeatChoices[static_cast<std::size_t>(std::max(0, repeat->currentIndex()))];
    switch (end->currentIndex()) {
        case kUntil:
            c.end = {series::RepeatEnd::Kind::Until, dateOfQ(until->date()), 0};
            break;
        case kCount:
            c.end = {series::RepeatEnd::Kind::Count, {}, count->value()};
            break;
        default:
            break;
    }
    return c;
}

void RepeatFields::show(const series::RuleChoice& c) {
    for (std::size_t i = 0; i < std::size(series::kRepeatChoices); ++i) {
        if (series::kRepeatChoices[i] == c.repeat) repeat->setCurrentIndex(static_cast<int>(i));
    }
    if (c.end.kind == series::RepeatEnd::Kind::Until) {
        end->setCurrentIndex(kUntil);
        until->setDate(qDateOf(c.end.until));
    } else if (c.end.kind == series::RepeatEnd::Kind::Count) {
        end->setCurrentIndex(kCount);
        count->setValue(c.end.count);
    }
}

void RepeatFields::disable() {
    for (QWidget* w : {static_cast<QWidget*>(repeat), static_cast<QWidget*>(end),
                       static_cast<QWidget*>(until), static_cast<QWidget*>(count)})
        w->setEnabled(false);
}

namespace {

constexpr int kLabelLeft = 84;  // twips, as the dialog's other controls stand in

// The rows' fields start right of the wider of their labels, in twips the same at every
// display scale, so that the rows keep their proportions from scale to scale while no label
// runs into its field: the labels' text is measured at each scale the windows offer, since
// a font does not widen exactly in step with its size.
int fieldsLeft(const QLabel& a, const QLabel& b) {
    constexpr int kGap = 90;
    int left = 900;  // where the fields stand when their labels are narrow enough
    for (const QLabel* l : {&a, &b}) {
        QString shown = l->text();
        shown.remove(QLatin1Char('&'));
        QFont font = l->font();
        const double atOne = font.pointSizeF() / displayScale();
        for (const int percent : kDisplayScalePercents) {
            const double scale = percent / 100.0;
            font.setPointSizeF(atOne * scale);
            const double twips =
                QFontMetricsF(font).horizontalAdvance(shown) * kTwipsPerPixel / scale;
            left = std::max(left, kLabelLeft + static_cast<int>(std::ceil(twips)) + kGap);
        }
    }
    return left;
}

}  // namespace

RepeatFields makeRepeatFields(QWidget* parent, Date day, int top) {
    RepeatFields f;
    const int second = top + 360;
    f.repeatLabel =
        label(parent, QStringLiteral("RepeatLabel"), "繰り返し(&R)", kLabelLeft, top + 36);
    f.endLabel =
        label(parent, QStringLiteral("RepeatEndLabel"), "終わり(&U)", kLabelLeft, second + 36);
    const int left = fieldsLeft(*f.repeatLabel, *f.endLabel);
    // The same margin right of the fields as left of the labels.
    f.width = left + 1700 + kLabelLeft;

    f.repeat = new QComboBox(parent);
    f.repeat->setObjectName(QStringLiteral("Repeat"));
    for (const series::Repeat r : series::kRepeatChoices)
        f.repeat->addItem(QString::fromStdString(series::repeatText(r, day)));
    f.repeat->setGeometry(twipsRect(left, top, 1700, 300));
    f.repeatLabel->setBuddy(f.repeat);

    f.end = new QComboBox(parent);
    f.end->setObjectName(QStringLiteral("RepeatEnd"));
    f.end->addItems({QStringLiteral("なし"), QStringLiteral("日付"), QStringLiteral("回数")});
    f.end->setGeometry(twipsRect(left, second, 700, 300));
    f.endLabel->setBuddy(f.end);
    // With its buddy a label shows its access key underlined instead of the '&', which its
    // size, taken before, still counted.
    f.repeatLabel->adjustSize();
    f.endLabel->adjustSize();
    f.until = new QDateEdit(qDateOf(addMonths(day, 3)), parent);
    f.until->setObjectName(QStringLiteral("RepeatUntil"));
    f.until->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    f.until->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    f.until->setCalendarPopup(true);
    f.until->setMinimumDate(qDateOf(day));
    f.until->setGeometry(twipsRect(left + 750, second, 950, 300));
    f.count = new QSpinBox(parent);
    f.count->setObjectName(QStringLiteral("RepeatCount"));
    f.count->setRange(1, 999);
    f.count->setValue(10);
    f.count->setSuffix(QStringLiteral(" 回"));
    f.count->setGeometry(twipsRect(left + 750, second, 950, 300));

    showEndField(f);
    enableEnd(f);
    QObject::connect(f.end, &QComboBox::currentIndexChanged, parent,
                     [f]() mutable { showEndField(f); });
    QObject::connect(f.repeat, &QComboBox::currentIndexChanged, parent,
                     [f]() mutable { enableEnd(f); });
    return f;
}

}  // namespace diary
