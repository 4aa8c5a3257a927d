#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "entry/entry_dialog.h"
#include "entry/entry_world.h"

// Every control of the two dialogs: its name, place and size (twips / 15 = pixels),
// caption and tooltip.
namespace diary::testing {
namespace {

struct Control {
    const char* name;
    const char* kind;  // "edit" right-aligned field, "text" multi-line box, "label",
                       // "option", "button"
    int x, y, w, h;    // twips; labels are sized to their text (w, h unused)
    const char* caption;
    const char* toolTip;
};

const Control kForm2[] = {
    {"Text1", "edit", 96, 252, 320, 264, "", ""},
    {"Label1", "label", 444, 288, 0, 0, ":", ""},
    {"Text2", "edit", 500, 252, 320, 264, "", ""},
    {"Label3", "label", 888, 288, 0, 0, "-", ""},
    {"Text3", "edit", 1032, 252, 320, 264, "", ""},
    {"Label2", "label", 1368, 288, 0, 0, ":", ""},
    {"Text4", "edit", 1420, 252, 320, 264, "", ""},
    {"Option1(0)", "option", 1896, 60, 204, 180, "", ""},
    {"Option1(1)", "option", 1896, 282, 204, 180, "", ""},
    {"Option1(2)", "option", 1896, 504, 204, 180, "", ""},
    {"Label4(0)", "label", 2160, 72, 0, 0, "黒", ""},
    {"Label4(1)", "label", 2160, 294, 0, 0, "赤", ""},
    {"Label4(2)", "label", 2160, 516, 0, 0, "青", ""},
    {"Text5", "text", 84, 756, 1692, 456, "", ""},
    {"Command1", "button", 1884, 768, 684, 288, "入力", "今日の予定を入力します"},
    {"Command3", "button", 1884, 1188, 684, 288, "キャンセル", "取り消します"},
};

const Control kForm3[] = {
    {"Text2", "edit", 48, 312, 324, 264, "", ""},
    {"Label3", "label", 420, 336, 0, 0, ":", ""},
    {"Text3", "edit", 492, 312, 324, 264, "", ""},
    {"Label2", "label", 855, 360, 0, 0, "-", ""},
    {"Text4", "edit", 996, 312, 324, 264, "", ""},
    {"Label1", "label", 1365, 348, 0, 0, ":", ""},
    {"Text5", "edit", 1440, 312, 324, 264, "", ""},
    {"Option1(0)", "option", 1968, 84, 168, 180, "", ""},
    {"Option1(1)", "option", 1968, 294, 168, 180, "", ""},
    {"Option1(2)", "option", 1968, 504, 168, 180, "", ""},
    {"Label4(0)", "label", 2256, 84, 0, 0, "黒", ""},
    {"Label4(1)", "label", 2256, 288, 0, 0, "赤", ""},
    {"Label4(2)", "label", 2256, 492, 0, 0, "青", ""},
    {"Text1", "text", 84, 936, 1680, 492, "", ""},
    {"Command1", "button", 1884, 708, 684, 336, "変更", "予定の変更を入力します"},
    {"Command2", "button", 1896, 1104, 684, 336, "削除", "予定を削除します"},
    {"Command3", "button", 1884, 1500, 684, 336, "キャンセル", "予定を継続します"},
};

int px(int twips) {
    return static_cast<int>(twips / 15.0 + 0.5);
}

void checkControls(QWidget* dialog, const Control* begin, const Control* end) {
    for (const Control* c = begin; c != end; ++c) {
        const QString name = QString::fromUtf8(c->name);
        QWidget* widget = dialog->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << c->name;
        EXPECT_EQ(widget->pos(), QPoint(px(c->x), px(c->y))) << c->name;
        const std::string kind = c->kind;
        if (kind != "label") {
            EXPECT_EQ(widget->size(), QSize(px(c->w), px(c->h))) << c->name;
        }
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c->toolTip)) << c->name;
        if (kind == "edit") {
            auto* e = qobject_cast<QLineEdit*>(widget);
            ASSERT_NE(e, nullptr) << c->name;
            EXPECT_TRUE(e->alignment() & Qt::AlignRight) << c->name;
        } else if (kind == "text") {
            EXPECT_NE(qobject_cast<QPlainTextEdit*>(widget), nullptr) << c->name;
        } else if (kind == "label") {
            auto* l = qobject_cast<QLabel*>(widget);
            ASSERT_NE(l, nullptr) << c->name;
            EXPECT_EQ(l->text(), QString::fromUtf8(c->caption)) << c->name;
        } else if (kind == "option") {
            auto* o = qobject_cast<QRadioButton*>(widget);
            ASSERT_NE(o, nullptr) << c->name;
            EXPECT_TRUE(o->text().isEmpty()) << c->name;
        } else {
            auto* b = qobject_cast<QPushButton*>(widget);
            ASSERT_NE(b, nullptr) << c->name;
            EXPECT_EQ(b->text(), QString::fromUtf8(c->caption)) << c->name;
        }
    }
    auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->font().pointSizeF(), 6.0);
    // ＭＳ Ｐゴシック, shown in its stand-in.
    EXPECT_EQ(QFontInfo(cancel->font()).family(), QStringLiteral("IPAPGothic"));
    EXPECT_TRUE(dialog->windowTitle().startsWith("今日の予定 "));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
}

TEST(EntryDialogLayout, NewEntryDialogHasEveryControlInPlace) {
    EntryWorld w;
    w.start();
    QSize size;
    ModalDriver driver([&](QWidget* d) {
        checkControls(d, std::begin(kForm2), std::end(kForm2));
        size = d->size();
    });
    w.clickTime(Qt::LeftButton, 2, 9, 0);
    w.clickTime(Qt::LeftButton, 2, 10, 0);
    ASSERT_EQ(driver.windowName(), "Form2");
    EXPECT_EQ(size, QSize(px(2688), px(1584)));
}

TEST(EntryDialogLayout, ChangeEntryDialogHasEveryControlInPlace) {
    EntryWorld w;
    w.store(EntryWorld::record(2, 9, 0, 10, 0, 0, "x"));
    w.start();
    QSize size;
    ModalDriver driver([&](QWidget* d) {
        checkControls(d, std::begin(kForm3), std::end(kForm3));
        size = d->size();
    });
    w.click(Qt::RightButton, 1400, week::yOfTime(9, 30));
    ASSERT_EQ(driver.windowName(), "Form3");
    EXPECT_EQ(size, QSize(px(2652), px(1872)));
}

}  // namespace
}  // namespace diary::testing
