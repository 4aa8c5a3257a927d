#include "platform/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <functional>
#include <optional>

#include "base/diary_error.h"
#include "platform/qt_canvas.h"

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

#ifndef _WIN32
// Hands a finished document to the CUPS spooler. The lp client is CUPS's own and takes an
// argument list (no shell); its message is the printer's own error.
void spool(const QString& queue, const QString& title, const QString& file) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) fail(QStringLiteral("印刷スプーラーのコマンド lp が見つかりません。"));
    QProcess process;
    process.start(lp, {QStringLiteral("-d"), queue, QStringLiteral("-t"), title, file});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        fail(QStringLiteral("プリンタ「%1」が応答しません。").arg(queue));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString message = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        fail(QStringLiteral("プリンタ「%1」に送れませんでした。%2").arg(queue, message));
    }
}
#endif

}  // namespace

QString noPrinterDescription() {
    return QStringLiteral("プリンタがインストールされていません。");
}

SystemPrinter::SystemPrinter(QString printerName) : printerName_(std::move(printerName)) {}

std::unique_ptr<PrintJob> SystemPrinter::begin(const QString& documentName) {
    const QPrinterInfo info = printerName_.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                     : QPrinterInfo::printerInfo(printerName_);
    if (info.isNull()) fail(noPrinterDescription());
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setResolution(kPrinterDpi);
    printer->setDocName(documentName);
    printer->setFullPage(false);
    const QString queue = info.printerName();
#ifdef _WIN32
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
        [staged, queue, documentName] { spool(queue, documentName, staged->fileName()); },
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
