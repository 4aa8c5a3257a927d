// The preview and the print dialog of the printing module. On CUPS systems a printer's
// pages are written to a file of ours first and handed to the spooler with lp, which waits
// with the windows still drawing (SystemPrinter does the same).
#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <functional>
#include <memory>

#include "base/diary_error.h"
#include "printing/printable_pages.h"
#include "printing/qt_printer.h"

namespace diary {
namespace {

[[noreturn]] void fail(const QString& description) {
    throw DiaryError(err::PrinterError, description.toStdString());
}

std::unique_ptr<QPrinter> makePrinter(PrintablePages& pages) {
#ifndef _WIN32
    requireAnsweringServer(SystemPrinter::kAnswerLimit);
#endif
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    auto printer = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                                 : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    printer->setResolution(kPrinterDpi);
    printer->setDocName(pages.title());
    printer->setFullPage(false);
    pages.setUp(*printer);
    return printer;
}

// The pages the printer's range names: all, or from .. to.
void paintRange(QPrinter& printer, PrintablePages& pages) {
    QPainter painter;
    if (!painter.begin(&printer))
        fail(QStringLiteral("プリンタ「%1」を使えません。").arg(printer.printerName()));
    const int first = printer.fromPage() > 0 ? printer.fromPage() : 1;
    const int last = printer.toPage() > 0 ? printer.toPage() : pages.pageCount();
    pages.paint(painter, printer, first, last, printer.colorMode() == QPrinter::GrayScale);
    painter.end();
}

// Prints on a printer the print dialog has set up: a file the user chose is written
// directly; a CUPS queue gets the pages written to a file of ours, then through lp.
void printOn(QPrinter& printer, PrintablePages& pages) {
#ifndef _WIN32
    if (printer.outputFileName().isEmpty() && !printer.printerName().isEmpty()) {
        QTemporaryFile staged(QStringLiteral("%1/rukanote-print-XXXXXX.job").arg(QDir::tempPath()));
        if (!staged.open()) fail(QStringLiteral("印刷用の一時ファイルを作れません。"));
        staged.close();
        const QString queue = printer.printerName();
        printer.setOutputFileName(staged.fileName());
        const int copies = printer.copyCount();
        paintRange(printer, pages);
        printer.setOutputFileName(QString());
        QStringList options{QStringLiteral("-n"), QString::number(copies)};
        if (printer.collateCopies())
            options << QStringLiteral("-o") << QStringLiteral("collate=true");
        spool(queue, pages.title(), staged.fileName(), SystemPrinter::kAnswerLimit, options);
        return;
    }
#endif
    paintRange(printer, pages);
}

class ModulePrintDialogs final : public PrintDialogs {
  public:
    void preview(QWidget* parent, PrintablePages& pages) override {
        std::unique_ptr<QPrinter> printer = makePrinter(pages);
        QPrintPreviewDialog dialog(printer.get(), parent);
        dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
        bool printing = false;
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* p) {
            // The preview draws every page; printing from it goes through
            // its print dialog, which is followed below.
            if (printing) return;
            QPainter painter(p);
            pages.paint(painter, *p, 1, pages.pageCount(), p->colorMode() == QPrinter::GrayScale);
        });
        // The preview's print button opens Qt's print dialog and then paints on the printer
        // directly; the pages are printed here instead, the CUPS way above.
        dialog.installEventFilter(&filter_);
        filter_.onPrintDialog = [&](QPrintDialog* d) {
            QObject::connect(d, &QDialog::accepted, &dialog, [&] { printing = true; });
        };
        if (dialog.exec() == QDialog::Accepted && printing) printOn(*printer, pages);
        filter_.onPrintDialog = nullptr;
    }

    bool print(QWidget* parent, PrintablePages& pages) override {
        std::unique_ptr<QPrinter> printer = makePrinter(pages);
        QPrintDialog dialog(printer.get(), parent);
        dialog.setWindowTitle(QStringLiteral("印刷"));
        dialog.setMinMax(1, pages.pageCount());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted) return false;
        printOn(*printer, pages);
        return true;
    }

  private:
    // Finds the print dialog that the preview makes when its print button is pressed.
    struct ChildFilter : QObject {
        std::function<void(QPrintDialog*)> onPrintDialog;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::ChildPolished && onPrintDialog) {
                QObject* child = static_cast<QChildEvent*>(event)->child();
                if (auto* d = qobject_cast<QPrintDialog*>(child)) {
                    onPrintDialog(d);
                    onPrintDialog = nullptr;  // the preview keeps that one dialog
                }
            }
            return QObject::eventFilter(watched, event);
        }
    } filter_;
};

}  // namespace
}  // namespace diary

extern "C" Q_DECL_EXPORT diary::PrintDialogs* rukanote_make_print_dialogs() {
    return new diary::ModulePrintDialogs();
}
