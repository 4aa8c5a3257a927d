#include "support_qt/qt_controls.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "drawing/qt_canvas.h"

namespace diary::testing {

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

}  // namespace diary::testing
