#include "ical/qt_ical_commands.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <optional>

#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "ical/icalendar.h"
#include "ical/qt_ical_dialogs.h"
#include "ical/qt_progress.h"
#include "ical/refusal_text.h"
#include "platform/clock.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "widgets/qt_file_chooser.h"

namespace diary::ical {

namespace {

const QString kFilter = QStringLiteral("iCalendar (*.ics *.ical *.ifb);;すべてのファイル (*)");

std::filesystem::path pathOf(const QString& name) {
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

void tell(AppContext& context, QWidget* window, const QString& text, MsgIcon icon) {
    context.boxes.show(window, text, QString(), icon, MsgButtons::Ok);
}

}  // namespace

void tellRefusal(AppContext& context, QWidget* window, const QString& headline,
                 const BadCalendar& refusal) {
    const RefusalText text = refusalText(refusal.what());
    QString shown = QString::fromStdString(text.message);
    if (!headline.isEmpty()) shown = headline + QLatin1Char('\n') + shown;
    context.boxes.showDetailed(window, shown, QString::fromStdString(text.detail),
                               MsgIcon::Exclamation);
}

void exportIcalendar(QWidget* window, AppContext& context) {
    reportErrors(window, context.boxes, [&] {
        const Date today = context.clock.today();
        const DateRange range =
            storedWeeksRange(context.home)
                .value_or(DateRange{mondayOf(today), addDays(mondayOf(today), 6)});
        IcalExportDialog choice(context, range, window);
        if (choice.exec() != QDialog::Accepted || context.files == nullptr) return;
        const ExportOptions options = choice.options();

        auto name = context.files->saveFileName(
            window, QStringLiteral("iCalendar形式で書き出す"),
            QDir(QDir::homePath()).filePath(QStringLiteral("rukanote.ics")), kFilter);
        if (!name) return;
        if (QFileInfo(*name).suffix().isEmpty()) *name += QStringLiteral(".ics");

        std::optional<ExportResult> result;
        {
            ProgressRun progress(window, QStringLiteral("書き出しています..."), true);
            result = exportCalendar(context.home, options, QDateTime::currentSecsSinceEpoch(),
                                    progress.callback());
        }
        if (!result) return;  // stopped: nothing written

        // The file appears whole or not at all: it is written beside and renamed over.
        QSaveFile file(*name);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(result->text.data(), static_cast<qint64>(result->text.size())) !=
                static_cast<qint64>(result->text.size()) ||
            !file.commit()) {
            tell(
                context, window,
                QStringLiteral("「%1」に書き込めませんでした。\n%2").arg(*name, file.errorString()),
                MsgIcon::Exclamation);
            return;
        }
        QString done = QStringLiteral("%1 件の予定を書き出しました。").arg(result->entries);
        if (options.memos) done += QStringLiteral("\n月間メモ: %1 件").arg(result->memos);
        if (options.holidays) done += QStringLiteral("\n祝日: %1 件").arg(result->holidays);
        tell(context, window, done, MsgIcon::Information);
    });
}

void importIcalendar(QWidget* window, AppContext& context, const QString& file,
                     const std::function<void()>& redraw) {
    std::optional<QString> name;
    if (!file.isEmpty()) {
        name = file;
    } else if (context.files != nullptr) {
        name = context.files->openFileName(window, QStringLiteral("iCalendarを読み込む"),
                                           QDir::homePath(), kFilter);
    }
    if (!name) return;
    reportErrors(window, context.boxes, [&] {
        const QString shown = QFileInfo(*name).fileName();
        std::optional<ParsedCalendar> calendar;
        try {
            calendar.emplace(ParsedCalendar::parse(readCalendarFile(pathOf(*name))));
        } catch (const BadCalendar& e) {
            tellRefusal(context, window, QStringLiteral("「%1」を読み込めません。").arg(shown), e);
            return;
        }
        const DateRange expansion = defaultExpansionRange(context.clock.today());
        auto plan = planWithProgress(context, window, *calendar, expansion);
        if (!plan) return;
        IcalImportDialog summary(context, *calendar, *name, *plan, expansion, window);
        if (summary.exec() != QDialog::Accepted) return;
        const ImportPlan& chosen = summary.plan();
        if (chosen.entries.empty() && chosen.memos.empty() && chosen.series.empty()) {
            tell(context, window, QStringLiteral("追加する予定も月間メモもありませんでした。"),
                 MsgIcon::Information);
            return;
        }
        {
            ProgressRun progress(window, QStringLiteral("読み込んでいます..."), false);
            applyImport(context.store->files(), chosen, progress.callback());
        }
        if (!chosen.series.empty()) {
            // Written up to the horizon of the diary's own series, which follow the write.
            applyImportedSeries(context.store->files(), chosen,
                                context.series ? context.series->horizon()
                                               : series::horizonOf(context.clock.today()));
        }
        redraw();
        QString done = QStringLiteral("%1 件の予定を読み込みました。\n月間メモ: %2 件")
                           .arg(chosen.entries.size())
                           .arg(chosen.memos.size());
        if (!chosen.series.empty())
            done += QStringLiteral("\n繰り返しの予定: %1 件").arg(chosen.series.size());
        tell(context, window, done, MsgIcon::Information);
    });
}

}  // namespace diary::ical
