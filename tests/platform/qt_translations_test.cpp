#include "platform/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>
#include <memory>

#include "support_qt/qt_app.h"

namespace {

// Qt's own texts read Japanese once the catalogue is installed: the standard buttons of a
// question box, a text box's context menu and the file dialog's captions.
TEST(QtTranslations, StandardButtonsMenusAndFileDialogReadJapanese) {
    QApplication& app = diary::testing::qtApp();
    const QString catalogue =
        QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    if (!QFileInfo::exists(catalogue))
        GTEST_SKIP() << "Qt's Japanese catalogue " << catalogue.toStdString()
                     << " is missing (Debian package qt6-translations-l10n; ./test installs it)";

    EXPECT_EQ(diary::installQtTranslations(app), catalogue);

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                           QMessageBox::No);
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } buttons[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Cancel, "キャンセル"},
        {QMessageBox::Yes, "はい(&Y)"},
        {QMessageBox::No, "いいえ(&N)"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.text);
        ASSERT_NE(box.button(b.button), nullptr);
        EXPECT_EQ(box.button(b.button)->text(), QString::fromUtf8(b.text));
    }

    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(items, (QStringList{"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                                  "貼り付け(&P)", "削除", "すべてを選択"}));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* fileNameLabel = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(fileNameLabel, nullptr);
    EXPECT_EQ(fileNameLabel->text(), QStringLiteral("ファイル名(&N):"));
}

// Under a system locale that is not Japanese (C.UTF-8, as a bare desktop or a container has),
// the date boxes and calendars still read Japanese once the program's locale is set.
TEST(ProgramLocale, DatePickersReadJapaneseWhateverTheSystemsLocale) {
    diary::testing::qtApp();
    const QLocale before;
    QLocale::setDefault(QLocale::c());
    diary::useJapaneseLocale();

    QDateEdit box(QDate(2004, 1, 1));
    box.setDisplayFormat(QStringLiteral("yyyy年M月d日(ddd)"));
    EXPECT_EQ(box.text(), QStringLiteral("2004年1月1日(木)"));
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2004, 3, 10));
    const auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("3月"));
    QLocale::setDefault(before);
}

}  // namespace
