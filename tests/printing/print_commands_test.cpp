// The print commands of the File menus: their items and access keys, the choices kept for
// the next time, the PDF written through the file dialog, and the preview and the print
// dialog opened from the printing module.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <deque>

#include "app/commands.h"
#include "drawing/tool_button_image.h"
#include "memo/month_window.h"
#include "printing/printable_pages.h"
#include "printing/qt_print_dialogs_loader.h"
#include "printing/qt_printer_loader.h"
#include "support_qt/pdf_tools.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"
#include "week/week_header.h"
#include "widgets/qt_file_chooser.h"

extern "C" diary::PrintDialogs* rukanote_make_print_dialogs();

namespace diary {
namespace {

class OneFile final : public FileChooser {
  public:
    std::optional<QString> saveFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override {
        return answer;
    }
    std::optional<QString> openFileName(QWidget*, const QString&, const QString&,
                                        const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> answer;
};

QAction* item(QWidget& window, const char* name) {
    return window.findChild<QAction*>(QLatin1String(name));
}

// The access key of a menu caption: the character after its '&'.
QChar accessKey(const QString& caption) {
    const auto at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption[at + 1].toUpper() : QChar();
}

TEST(PrintCommands, BothFileMenusHoldTheThreeItemsWithKeysOfTheirOwn) {
    testing::WeekWorld w(2027, 1, 6);
    WeekWindow& form = w.start();
    Commands::of(form)->showMonthWindow();
    MonthWindow* month = Commands::of(form)->monthWindow();
    ASSERT_NE(month, nullptr);
    for (auto [window, menu] : {std::pair<QWidget*, QMenu*>{&form, form.fileMenu()},
                                std::pair<QWidget*, QMenu*>{month, month->fileMenu}}) {
        const std::pair<const char*, QChar> mine[] = {{"mnuFileInsatuPreview", QLatin1Char('V')},
                                                      {"mnuFileInsatuSettei", QLatin1Char('P')},
                                                      {"mnuFilePdf", QLatin1Char('F')}};
        for (const auto& [name, key] : mine) {
            QAction* a = item(*window, name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(menu->actions().contains(a)) << name;
            EXPECT_EQ(accessKey(a->text()), key) << name;
            for (QAction* other : menu->actions())
                if (other != a && !other->isSeparator()) {
                    EXPECT_NE(accessKey(other->text()), key)
                        << name << " and " << other->text().toStdString();
                }
        }
    }
}

// Without the printing module (a build that has none) no command that needs it is shown:
// the week's print on the menu bar, its compact print and the toolbar's printer, and the
// preview and the print dialog of both File menus; the PDF, written without the module,
// stays. With the module beside the program they are all there.
TEST(PrintCommands, ThoseThatNeedTheModuleAreShownOnlyWithIt) {
    const struct {
        const char* folder;
        bool shown;
    } cases[] = {{"/nonexistent", false}, {RUKANOTE_MODULE_DIR, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        testing::WeekWorld w(2027, 1, 6);
        LoadedSystemPrinter printer({QString::fromUtf8(c.folder)});
        LoadedPrintDialogs dialogs({QString::fromUtf8(c.folder)});
        EXPECT_EQ(printer.available(), c.shown);
        EXPECT_EQ(dialogs.available(), c.shown);
        w.world.context.printer = &printer;
        w.world.context.printDialogs = &dialogs;
        WeekWindow& form = w.start();
        for (const char* name : {"mnuInsatu", "mnuFileKanniInsatu"}) {
            ASSERT_NE(item(form, name), nullptr) << name;
            EXPECT_EQ(item(form, name)->isVisible(), c.shown) << name;
        }
        EXPECT_EQ(form.toolButton(1)->isVisibleTo(&form), c.shown) << "the toolbar's printer";
        // The toolbar is made anew at another display scale, and its printer with it.
        form.setDisplayScale(150);
        EXPECT_EQ(form.toolButton(1)->isVisibleTo(&form), c.shown) << "the printer at 150 %";
        form.setDisplayScale(100);
        Commands::of(form)->showMonthWindow();
        MonthWindow* month = Commands::of(form)->monthWindow();
        ASSERT_NE(month, nullptr);
        for (QWidget* window : {static_cast<QWidget*>(&form), static_cast<QWidget*>(month)}) {
            for (const char* name : {"mnuFileInsatuPreview", "mnuFileInsatuSettei"})
                EXPECT_EQ(item(*window, name) != nullptr, c.shown) << name;
            EXPECT_NE(item(*window, "mnuFilePdf"), nullptr);
        }
    }
}

// Drives the choices dialog: the month layout, grey, then OK.
void chooseMonthInGrey() {
    testing::whenModal<QDialog>([](QDialog& d) {
        ASSERT_EQ(d.objectName(), QStringLiteral("PrintChoicesDialog"));
        auto* layout = d.findChild<QComboBox*>(QStringLiteral("layout"));
        layout->setCurrentIndex(layout->findText(QStringLiteral("月（メモ付き）")));
        d.findChild<QCheckBox*>(QStringLiteral("grey"))->setChecked(true);
        d.accept();
    });
}

TEST(PrintCommands, PdfGoesThroughTheChoicesAndTheFileDialogAndTheChoicesAreKept) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext is not installed";
    testing::WeekWorld w(2027, 1, 6);
    OneFile files;
    testing::TempHome out;
    files.answer = QString::fromStdString((out.path() / "month.pdf").string());
    w.world.context.files = &files;
    w.addHoliday(makeDate(2027, 1, 11), "成人式");
    WeekWindow& form = w.start();
    chooseMonthInGrey();
    item(form, "mnuFilePdf")->trigger();
    ASSERT_TRUE(QFile::exists(*files.answer));
    const QString text = testing::pdfText(*files.answer);
    EXPECT_TRUE(text.contains(QStringLiteral("2027年1月"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("成人式")));
    EXPECT_EQ(w.world.userSettings.value(QStringLiteral("print/layout")).toString(),
              QStringLiteral("month"));
    EXPECT_TRUE(w.world.userSettings.value(QStringLiteral("print/grey")).toBool());
    // The next time the dialog starts from them.
    bool seen = false;
    testing::whenModal<QDialog>([&](QDialog& d) {
        seen = true;
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("layout"))->currentText(),
                  QStringLiteral("月（メモ付き）"));
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("grey"))->isChecked());
        EXPECT_TRUE(d.findChild<QCheckBox*>(QStringLiteral("fitHours"))->isChecked());
        d.reject();
    });
    QFile::remove(*files.answer);
    item(form, "mnuFilePdf")->trigger();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(QFile::exists(*files.answer)) << "cancelled: nothing written";
}

// A week across New Year or an era's change prints the year, the month and the era year
// that the weekly window shows for it (the Thursday's), not the Monday's.
TEST(PrintCommands, AWeekPdfNamesTheYearMonthAndEraYearTheWindowShows) {
    if (!testing::havePopplerTools()) GTEST_SKIP() << "pdftotext is not installed";
    struct Case {
        Date monday;
        const char* mondaysEra;
    } cases[] = {
        {makeDate(2018, 12, 31), "平成30年"},  // Thursday 3 January 2019: 平成31年
        {makeDate(2019, 4, 29), "平成31年"},   // Thursday 2 May 2019: 令和元年
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shortDateText(c.monday));
        testing::WeekWorld w(yearOf(c.monday), monthOf(c.monday), dayOf(c.monday));
        OneFile files;
        testing::TempHome out;
        files.answer = QString::fromStdString((out.path() / "week.pdf").string());
        w.world.context.files = &files;
        WeekWindow& form = w.start();
        form.ShowWeek(c.monday, form.holidayList());
        const QString era = form.header()->eraYearLabel()->text();
        ASSERT_FALSE(era.isEmpty());
        ASSERT_NE(era, QString::fromUtf8(c.mondaysEra)) << "a week whose Monday differs";
        testing::whenModal<QDialog>([](QDialog& d) {
            auto* layout = d.findChild<QComboBox*>(QStringLiteral("layout"));
            layout->setCurrentIndex(layout->findText(QStringLiteral("週（1ページ）")));
            d.accept();
        });
        item(form, "mnuFilePdf")->trigger();
        ASSERT_TRUE(QFile::exists(*files.answer));
        const QSet<QString> words = testing::pdfWords(*files.answer);
        EXPECT_TRUE(words.contains(era)) << era.toStdString();
        EXPECT_TRUE(words.contains(form.header()->yearLabel()->text()));
        EXPECT_TRUE(words.contains(form.header()->monthLabel()->text() + QStringLiteral("月")));
        EXPECT_FALSE(words.contains(QString::fromUtf8(c.mondaysEra)));
    }
}

// The preview and the print dialog of the printing module open over the pages, and
// closing them prints nothing.
TEST(PrintCommands, ThePreviewAndThePrintDialogOpenOverThePages) {
    testing::WeekWorld w(2027, 1, 6);
    std::unique_ptr<PrintDialogs> dialogs(rukanote_make_print_dialogs());
    w.world.context.printDialogs = dialogs.get();
    WeekWindow& form = w.start();
    for (const char* name : {"mnuFileInsatuPreview", "mnuFileInsatuSettei"}) {
        SCOPED_TRACE(name);
        bool opened = false;
        int previewPages = -1;
        testing::whenModal<QDialog>([&](QDialog& choices) {
            choices.accept();
            // The printer is looked up first (its server asked with the windows still
            // drawing), so the dialog is looked for until it is the modal one.
            auto* poll = new QTimer(&form);
            QObject::connect(
                poll, &QTimer::timeout, [&opened, &previewPages, poll, tries = 0]() mutable {
                    QWidget* top = QApplication::activeModalWidget();
                    const bool printing =
                        qobject_cast<QPrintPreviewDialog*>(top) || qobject_cast<QPrintDialog*>(top);
                    if (printing) {
                        opened = true;
                        // The preview shows the pages of the choices: the shown week, one page.
                        if (auto* preview = top->findChild<QPrintPreviewWidget*>())
                            previewPages = preview->pageCount();
                        qobject_cast<QDialog*>(top)->reject();
                    }
                    if (printing || ++tries > 400) poll->deleteLater();
                });
            poll->start(50);
        });
        item(form, name)->trigger();
        EXPECT_TRUE(opened);
        if (std::string_view(name) == "mnuFileInsatuPreview") {
            EXPECT_EQ(previewPages, 1);
        }
        EXPECT_TRUE(w.world.boxes.shown.empty()) << w.world.boxes.shown.back().text.toStdString();
    }
}

}  // namespace
}  // namespace diary
