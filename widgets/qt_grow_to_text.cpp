#include "widgets/qt_grow_to_text.h"

#include <QAbstractButton>
#include <QLabel>
#include <algorithm>
#include <vector>

namespace diary {
namespace {

// What a control lacks in width and height for its text in one line, in pixels.
QSize lacking(const QWidget& w) {
    QString text;
    QSize room = w.contentsRect().size();
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText) return {0, 0};
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        text = button->text();
        // A button clips its centred text at its bevel.
        room -= QSize(4, 4);
    }
    text.remove(QLatin1Char('&'));
    if (text.isEmpty()) return {0, 0};
    // The text's ink, what a cut would take away; its box is rounded out to whole pixels,
    // so one pixel past the edge is the fringe of a glyph that shows whole.
    const QRect ink = w.fontMetrics().tightBoundingRect(text);
    const QSize need(ink.right(), w.fontMetrics().height() - 1);
    return {std::max(0, need.width() - room.width()), std::max(0, need.height() - room.height())};
}

bool sameRow(const QRect& a, const QRect& b) {
    return a.top() < b.bottom() && b.top() < a.bottom();
}
bool sameColumn(const QRect& a, const QRect& b) {
    return a.left() < b.right() && b.left() < a.right();
}

}  // namespace

void growToText(QWidget& dialog) {
    std::vector<QWidget*> controls;
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!w->isWindow()) controls.push_back(w);
    }
    // From the left, so that a control moved along is measured where it then stands.
    std::ranges::sort(controls, {}, [](const QWidget* w) { return w->x(); });
    bool grew = false;
    for (QWidget* w : controls) {
        const QSize more = lacking(*w);
        if (more.width() == 0 && more.height() == 0) continue;
        const QRect before = w->geometry();
        w->setGeometry(before.adjusted(0, 0, more.width(), more.height()));
        for (QWidget* v : controls) {
            if (v == w) continue;
            if (v->x() >= before.right() && sameRow(v->geometry(), before))
                v->move(v->x() + more.width(), v->y());
            else if (v->y() >= before.bottom() && sameColumn(v->geometry(), before))
                v->move(v->x(), v->y() + more.height());
        }
        grew = true;
    }
    if (!grew) return;
    QRect all;
    for (const QWidget* w : controls) all |= w->geometry();
    const QSize size(std::max(dialog.width(), all.right() + 1 + std::max(0, all.left())),
                     std::max(dialog.height(), all.bottom() + 1 + std::max(0, all.top())));
    dialog.setFixedSize(size);
}

}  // namespace diary
