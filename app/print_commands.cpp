// Printing the planner pages from both windows: 「印刷プレビュー(&V)...」,
// 「印刷の設定と印刷(&P)...」 and 「PDFに書き出す(&F)...」 in the File menu, before its last item.
// Each asks the choices first (kept for the next time), starting from the window's week or
// month. The menu bar's 「印刷(&P)」 and the toolbar's button stay the direct prints of the
// week. Where the printing module is not in the build, no command that needs it is shown
// (it could only report the missing part): neither direct print, nor the preview and the
// print dialog; the PDF, written without the module, stays.
#include <QAction>
#include <QMenu>
#include <QSettings>

#include "app/commands.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "drawing/tool_button_image.h"
#include "holidays/qt_national_holiday_setting.h"
#include "memo/month_window.h"
#include "printing/file_diary_source.h"
#include "printing/printable_pages.h"
#include "printing/qt_pdf_export.h"
#include "printing/qt_print_choices.h"
#include "printing/qt_printer.h"
#include "printing/qt_week_print.h"
#include "week/qt_koyomi_setting.h"
#include "week/week_window.h"
#include "widgets/qt_file_chooser.h"

namespace diary {
namespace {

using printing::PrintChoices;

enum class Kind { Preview, Print, Pdf };

printing::FileDiarySource diaryOf(const AppContext& context) {
    return printing::FileDiarySource(
        context.home,
        {nationalHolidaysShownSetting(context.userSettings),
         rokuyoShownSetting(context.userSettings), eraYearShownSetting(context.userSettings)});
}

// Whether the printer or the dialogs are there but their module is not.
bool printerMissing(const AppContext& context) {
    return context.printer != nullptr && !context.printer->available();
}
bool dialogsMissing(const AppContext& context) {
    return context.printDialogs != nullptr && !context.printDialogs->available();
}

void run(Kind kind, QWidget& window, AppContext& context, Date from, Date to) {
    const QString caption = kind == Kind::Preview ? QStringLiteral("印刷プレビュー")
                            : kind == Kind::Print ? QStringLiteral("印刷の設定と印刷")
                                                  : QStringLiteral("PDFに書き出す");
    const std::optional<PrintChoices> choices = printing::askPrintChoices(
        &window, caption, printing::storedPrintChoices(context.userSettings, from, to));
    if (!choices) return;
    printing::keepPrintChoices(context.userSettings, *choices);
    reportErrors(&window, context.boxes, [&] {
        const printing::FileDiarySource diary = diaryOf(context);
        if (kind == Kind::Pdf) {
            if (!context.files) return;
            const QString suggested =
                QStringLiteral("rukanote-%1-%2.pdf")
                    .arg(QString::fromLatin1(printing::layoutKey(choices->layout)),
                         QString::fromStdString(shortDateText(choices->from))
                             .remove(QLatin1Char('/')));
            const std::optional<QString> file = context.files->saveFileName(
                &window, caption, suggested, QStringLiteral("PDF (*.pdf)"));
            if (!file) return;
            printing::PdfRequest request;
            request.fileName = *file;
            request.layout = choices->layout;
            request.from = choices->from;
            request.to = choices->to;
            request.sheet = {choices->paper, choices->refillOnA4,
                             printing::preferredOrientation(choices->layout)};
            request.choices = choices->page;
            printing::writePlannerPdf(request, diary);
            return;
        }
        if (!context.printDialogs) return;
        printing::PlannerPrintPages pages(
            *choices, printing::plannerPages(choices->layout, choices->from, choices->to, diary,
                                             choices->page));
        if (kind == Kind::Preview) {
            context.printDialogs->preview(&window, pages);
        } else {
            context.printDialogs->print(&window, pages);
        }
    });
}

void addItems(QWidget& window, QMenu* fileMenu, QAction* before, AppContext& context,
              std::function<std::pair<Date, Date>()> range) {
    const struct {
        Kind kind;
        const char* name;
        const char* caption;
    } items[] = {
        {Kind::Preview, "mnuFileInsatuPreview", "印刷プレビュー(&V)..."},
        {Kind::Print, "mnuFileInsatuSettei", "印刷の設定と印刷(&P)..."},
        {Kind::Pdf, "mnuFilePdf", "PDFに書き出す(&F)..."},
    };
    fileMenu->insertSeparator(before);
    for (const auto& item : items) {
        if (item.kind != Kind::Pdf && dialogsMissing(context)) continue;
        auto* a = new QAction(QString::fromUtf8(item.caption), fileMenu);
        a->setObjectName(QLatin1String(item.name));
        fileMenu->insertAction(before, a);
        QObject::connect(a, &QAction::triggered, &window,
                         [&window, &context, range, k = item.kind] {
                             const auto [from, to] = range();
                             run(k, window, context, from, to);
                         });
    }
    fileMenu->insertSeparator(before);
}

}  // namespace

void addPrintCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    const bool missing = printerMissing(commands.context());
    QObject::connect(weekly.printAction(), &QAction::triggered, &weekly,
                     [&weekly] { printWeek(weekly, PrintLayout::Enlarged); });
    QObject::connect(weekly.compactPrintAction(), &QAction::triggered, &weekly,
                     [&weekly] { printWeek(weekly, PrintLayout::Compact); });
    // The toolbar's button is made anew with the controls at another display scale.
    const auto wireButton = [&weekly, missing] {
        ToolButtonImage* button = weekly.toolButton(1);
        if (missing) button->hide();
        QObject::connect(button, &ToolButtonImage::clicked, &weekly,
                         [&weekly] { printWeek(weekly, PrintLayout::Compact); });
    };
    wireButton();
    QObject::connect(&weekly, &WeekWindow::controlsRebuilt, &weekly, wireButton);
    if (missing) {
        weekly.printAction()->setVisible(false);
        weekly.compactPrintAction()->setVisible(false);
    }
    addItems(weekly, weekly.fileMenu(), weekly.quitAction(), commands.context(), [&weekly] {
        return std::pair{weekly.shownMonday(), addDays(weekly.shownMonday(), 6)};
    });
}

void addPrintCommands(Commands& commands, MonthWindow& month) {
    addItems(month, month.fileMenu, month.closeAction, commands.context(), [&month] {
        const Date first = month.firstOfMonth();
        return std::pair{first, addDays(addMonths(first, 1), -1)};
    });
}

}  // namespace diary
