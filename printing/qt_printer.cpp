#include "printing/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <functional>
#include <optional>

#include "base/diary_error.h"
#include "drawing/qt_canvas.h"
#include "platform/qt_command.h"

namespace diary {
namespace {

constexpr double kTwipsPerInch = 1440.0;

[[noreturn]] void fail(const QString& description) {
    throw DiaryError(err::PrinterError, description.toStdString());
}

// A page drawn with a QPainter on a QPrinter. What happens to the finished output is the
// provider's: `deliver` runs after the painter has written the whole page (and may throw),
// `discard` when the document is dropped.
class QtPrintJob final : public PrintJob {
  public:
    QtPrintJob(std::unique_ptr<QPrinter> printer, const QString& deviceName,
               std::function<void()> deliver, std::function<void()> discard)
        : printer_(std::move(printer)), deliver_(std::move(deliver)), discard_(std::move(discard)) {
        if (!painter_.begin(printer_.get())) {
            discard_();
            fail(QStringLiteral("プリンタ「%1」を使えません。").arg(deviceName));
        }
        const QSizeF device(printer_->width(), printer_->height());
        const double dpi = printer_->resolution();
        canvas_.emplace(painter_, device);
        canvas_->setScale(0, 0, device.width() * kTwipsPerInch / dpi,
                          device.height() * kTwipsPerInch / dpi);
        canvas_->setForeColor(Qt::black);
        canvas_->setFillColor(QColor());  // boxes are outlines only
    }

    ~QtPrintJob() override {
        try {
            abort();
        } catch (...) {
        }
    }

    Canvas& page() override { return *canvas_; }

    void end() override {
        if (finished_) return;
        finished_ = true;
        painter_.end();
        if (printer_->printerState() == QPrinter::Error) {
            discard_();
            fail(QStringLiteral("印刷データを作れませんでした。"));
        }
        deliver_();
    }

    void abort() override {
        if (finished_) return;
        finished_ = true;
        printer_->abort();  // honoured by the Windows spooler; the others drop the output below
        painter_.end();
        discard_();
    }

  private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    std::optional<Canvas> canvas_;
    std::function<void()> deliver_;
    std::function<void()> discard_;
    bool finished_ = false;
};

}  // namespace

#ifndef _WIN32
// Asks the print server for its default destination: a server that accepts the connection
// but never answers would otherwise hold the printer lookup (inside Qt, which cannot be
// interrupted) for minutes. Without the lpstat client nothing is asked here.
void requireAnsweringServer(std::chrono::milliseconds limit) {
    const QString lpstat = QStandardPaths::findExecutable(QStringLiteral("lpstat"));
    if (lpstat.isEmpty()) return;
    if (runCommand(lpstat, {QStringLiteral("-d")}, limit).outcome !=
        CommandResult::Outcome::TimedOut)
        return;
    // The server's name is the client's own setting, told at once without asking the server.
    const QString server =
        QString::fromLocal8Bit(
            runCommand(lpstat, {QStringLiteral("-H")}, std::chrono::seconds(2)).standardOutput)
            .trimmed();
    fail(QStringLiteral("印刷サーバー「%1」が応答しません。"
                        "印刷サーバーが動いているか確かめてから、もう一度印刷してください。")
             .arg(server));
}

// Hands a finished document to the CUPS spooler. The lp client is CUPS's own and takes an
// argument list (no shell); its message is the printer's own error.
void spool(const QString& queue, const QString& title, const QString& file,
           std::chrono::milliseconds limit, const QStringList& options) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) fail(QStringLiteral("印刷スプーラーのコマンド lp が見つかりません。"));
    const CommandResult r =
        runCommand(lp,
                   QStringList{QStringLiteral("-d"), queue, QStringLiteral("-t"), title} + options +
                       QStringList{file},
                   limit);
    switch (r.outcome) {
        case CommandResult::Outcome::Finished:
            if (r.exitCode == 0) return;
            break;
        case CommandResult::Outcome::TimedOut:
            fail(QStringLiteral("プリンタ「%1」が応答しません。").arg(queue));
        case CommandResult::Outcome::NotStarted:
            fail(QStringLiteral("印刷スプーラーのコマンド lp を起動できません。"));
        case CommandResult::Outcome::Crashed:
            break;
    }
    const QString message = QString::fromLocal8Bit(r.standardError).trimmed();
    fail(QStringLiteral("プリンタ「%1」に送れませんでした。%2").arg(queue, message));
}
#endif

SystemPrinter::SystemPrinter(QString printerName, std::chrono::milliseconds answerLimit)
    : printerName_(std::move(printerName)), answerLimit_(answerLimit) {}

std::unique_ptr<PrintJob> SystemPrinter::begin(const QString& documentName) {
#ifndef _WIN32
    requireAnsweringServer(answerLimit_);
#endif
    const QPrinterInfo info = printerName_.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                     : QPrinterInfo::printerInfo(printerName_);
    if (info.isNull()) fail(noPrinterDescription());
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setResolution(kPrinterDpi);
    printer->setDocName(documentName);
    printer->setFullPage(false);
    const QString queue = info.printerName();
#ifdef _WIN32
    (void)answerLimit_;  // the Windows spooler takes the page in the engine itself
    return std::make_unique<QtPrintJob>(
        std::move(printer), queue, [] {}, [] {});
#else
    // The printer's engine writes its page into a file of ours (a name without ".pdf", so
    // the printer's own page layout is kept); the file goes to the spooler only at the end.
    auto staged = std::make_shared<QTemporaryFile>(
        QStringLiteral("%1/rukanote-print-XXXXXX.job").arg(QDir::tempPath()));
    if (!staged->open()) fail(QStringLiteral("印刷用の一時ファイルを作れません。"));
    staged->close();
    printer->setOutputFileName(staged->fileName());
    return std::make_unique<QtPrintJob>(
        std::move(printer), queue,
        [staged, queue, documentName, limit = answerLimit_] {
            spool(queue, documentName, staged->fileName(), limit);
        },
        [staged] { staged->remove(); });
#endif
}

PdfFilePrinter::PdfFilePrinter(QString fileName, QPageSize pageSize, QMarginsF marginsInches)
    : fileName_(std::move(fileName)), pageSize_(std::move(pageSize)), margins_(marginsInches) {}

std::unique_ptr<PrintJob> PdfFilePrinter::begin(const QString& documentName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kPrinterDpi);
    printer->setDocName(documentName);
    printer->setPageSize(pageSize_);
    printer->setPageMargins(margins_, QPageLayout::Inch);
    printer->setFullPage(false);
    const QString part = fileName_ + QStringLiteral(".part");
    printer->setOutputFileName(part);
    const QString target = fileName_;
    return std::make_unique<QtPrintJob>(
        std::move(printer), target,
        [part, target] {
            QFile::remove(target);
            if (!QFile::rename(part, target)) {
                QFile::remove(part);
                fail(QStringLiteral("「%1」に書き込めませんでした。").arg(target));
            }
        },
        [part] { QFile::remove(part); });
}

}  // namespace diary
