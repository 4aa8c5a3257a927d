#include "support_qt/qt_controls.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "drawing/qt_canvas.h"

namespace diary::testing {

QAction* menuItem(const QWidget& window, const QString& name) {
    auto* a = window.findChild<QAction*>(name);
    EXPECT_NE(a, nullptr) << name.toStdString();
    return a;
}

void expectControlsAt(const QWidget& form, std::span<const ControlPlace> controls) {
    for (const ControlPlace& c : controls) {
        SCOPED_TRACE(c.name);
        auto* w = form.findChild<QWidget*>(QString::fromLatin1(c.name));
        if (w == nullptr) {
            ADD_FAILURE() << "no control " << c.name;
            continue;
        }
        EXPECT_EQ(w->geometry(), QRect(twipsToPixels(c.left), twipsToPixels(c.top),
                                       twipsToPixels(c.width), twipsToPixels(c.height)));
        const QString caption = QString::fromUtf8(c.caption);
        if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->text(), caption);
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text(), caption);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_TRUE(e->text().isEmpty());
        }
    }
}

void expectCaptionsWhole(const QWidget& form) {
    const QList<QWidget*> controls = form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* w : controls) {
        if (w->isWindow()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(form.rect().contains(w->geometry())) << "outside the dialog";
        QString text;
        int room = w->width();  // a label shows its text from its left edge
        if (const auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
        if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
            text = b->text();
            room -= 4;  // a button clips its centred text at its bevel
        }
        text.remove(QLatin1Char('&'));
        if (!text.isEmpty()) {
            const QRect ink = w->fontMetrics().tightBoundingRect(text);
            EXPECT_LE(ink.right(), room) << text.toStdString() << " is cut";
        }
        for (const QWidget* v : controls) {
            if (v == w || v->isWindow() || !w->isVisible() || !v->isVisible()) continue;
            EXPECT_FALSE(w->geometry().intersects(v->geometry()))
                << "overlaps " << v->objectName().toStdString();
        }
    }
}

ApplicationFontSize::ApplicationFontSize(double points)
    : before_(QApplication::font().pointSizeF()) {
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    QApplication::setFont(f);
}

ApplicationFontSize::~ApplicationFontSize() {
    QFont f = QApplication::font();
    f.setPointSizeF(before_);
    QApplication::setFont(f);
}

}  // namespace diary::testing
