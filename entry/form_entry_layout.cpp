#include "entry/form_entry_layout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

#include "drawing/qt_canvas.h"
#include "drawing/qt_fonts.h"
#include "widgets/qt_dialog_place.h"
#include "widgets/qt_number_field.h"

namespace diary {
namespace {}  // namespace

QFont dialogFont() {
    return windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 9);
}

QFont cancelFont() {
    return windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 6);
}

QSize twipsSize(int width, int height) {
    return {twipsToPixels(width), twipsToPixels(height)};
}

QLineEdit* timeField(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setGeometry(twipsRect(x, y, w, h));
    makeNumberField(*e);
    return e;
}

QLabel* label(QWidget* parent, const QString& name, const char* caption, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(name);
    l->move(twipsToPixels(x), twipsToPixels(y));
    l->adjustSize();
    return l;
}

QRadioButton* optionButton(QWidget* parent, int index, int x, int y, int w, int h) {
    auto* b = new QRadioButton(parent);
    b->setObjectName(arrayName("Option1", index));
    b->setGeometry(twipsRect(x, y, w, h));
    // The button is only as wide as its circle. A style whose circle is wider than the
    // button would show it cut off at the right: the circle is drawn at the button's size.
    const int side = std::min(b->width(), b->height());
    if (b->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) > side) {
        b->setStyleSheet(
            QStringLiteral("QRadioButton::indicator { width: %1px; height: %1px; }").arg(side));
    }
    return b;
}

QPlainTextEdit* textBox(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QLatin1String(name));
    t->setGeometry(twipsRect(x, y, w, h));
    // Tab moves on to the next control, as in the dialogs' other fields.
    t->setTabChangesFocus(true);
    return t;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* toolTip,
                    int x, int y, int w, int h) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString::fromUtf8(toolTip));
    b->setGeometry(twipsRect(x, y, w, h));
    // No default button: Enter in a field does not store the entry.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void setTabOrderOf(std::initializer_list<QWidget*> widgets) {
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

}  // namespace diary
