// The colour option buttons of both entry dialogs are only as wide as their circle: the
// circle must lie wholly inside the button, whatever the style's own circle size.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

namespace diary::testing {
namespace {

void expectWholeCircles(QWidget& dialog) {
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("Option1(%1)").arg(i);
        auto* b = dialog.findChild<QRadioButton*>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        QStyleOptionButton opt;
        opt.initFrom(b);
        const QRect circle = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b);
        EXPECT_TRUE(b->rect().contains(circle))
            << name.toStdString() << ": circle " << circle.width() << "x" << circle.height()
            << " in a button of " << b->width() << "x" << b->height();
    }
}

TEST(OptionCircles, NewEntryDialogShowsWholeCircles) {
    EntryWorld w;
    EntryDialog dialog(w.world.context,
                       PickedEntry{EntryWorld::monday(), 1330, 1650, 1950, std::nullopt, 0, ""},
                       &w.start());
    expectWholeCircles(dialog);
}

TEST(OptionCircles, ChangeDialogShowsWholeCircles) {
    EntryWorld w;
    PickedEntry stored{EntryWorld::monday(), 1330, 1650, 1950, 1, 0, "x"};
    EntryDialog dialog(w.world.context, stored, &w.start());
    expectWholeCircles(dialog);
}

}  // namespace
}  // namespace diary::testing
