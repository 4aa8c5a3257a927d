#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

namespace diary {

class Canvas;

// Printer pixels per inch of every printed page: line widths are given in printer pixels
// (a 3-pixel line is 3/600 inch), as on a common office printer.
inline constexpr int kPrinterDpi = 600;

// One document of one page. The page is a Canvas in twips from the top-left corner of the
// printer's printable area (x to the right, y downwards).
class PrintJob {
  public:
    virtual ~PrintJob() = default;  // a job neither ended nor aborted is aborted
    virtual Canvas& page() = 0;
    // Ends the document: the page goes to the printer. Throws DiaryError (err::PrinterError)
    // with the printer's own message when it refuses the document.
    virtual void end() = 0;
    // Drops the document: nothing of it reaches the printer.
    virtual void abort() = 0;
};

// Where printed pages go. AppContext::printer is null when the system has no printer.
class PrinterProvider {
  public:
    virtual ~PrinterProvider() = default;
    // Begins a document named `documentName` (the spooler's job title). Throws DiaryError
    // (err::PrinterError) when there is no printer or it cannot be opened.
    virtual std::unique_ptr<PrintJob> begin(const QString& documentName) = 0;
    // False where printing cannot be had (the printing module is not in the build): the
    // program then shows no command that prints.
    virtual bool available() const { return true; }
};

// The system's printer, without a print dialog: the default printer when `printerName` is
// empty (looked up at each document, so a printer installed while the program runs is
// found), else the named queue. The page size and printable area are the printer's own.
// On CUPS systems the page is first written in full and handed to the spooler only when
// the document ends, so an aborted document never reaches the printer. Every question to
// the print server and the hand-over to the spooler wait at most `answerLimit` each, with
// the windows still drawing (see runCommand); a server that does not answer in time is
// reported with its own message.
class SystemPrinter final : public PrinterProvider {
  public:
    static constexpr std::chrono::milliseconds kAnswerLimit{20000};
    explicit SystemPrinter(QString printerName = {},
                           std::chrono::milliseconds answerLimit = kAnswerLimit);
    std::unique_ptr<PrintJob> begin(const QString& documentName) override;

  private:
    QString printerName_;
    std::chrono::milliseconds answerLimit_;
};

// Pages written to a PDF file (tests, and a look at the page without a printer). The file
// appears only when a document ends; each document replaces it.
class PdfFilePrinter final : public PrinterProvider {
  public:
    explicit PdfFilePrinter(QString fileName, QPageSize pageSize = QPageSize(QPageSize::A4),
                            QMarginsF marginsInches = QMarginsF(0.25, 0.25, 0.25, 0.25));
    std::unique_ptr<PrintJob> begin(const QString& documentName) override;
    const QString& fileName() const { return fileName_; }

  private:
    QString fileName_;
    QPageSize pageSize_;
    QMarginsF margins_;
};

#ifndef _WIN32
// Throws DiaryError (err::PrinterError) when the print server does not tell its default
// printer within `limit`: asking Qt for the printers would then hold the window for minutes.
void requireAnsweringServer(std::chrono::milliseconds limit);
// Hands the finished document `file` to the CUPS queue `queue` (lp, no shell) with the
// windows still drawing; throws DiaryError with the printer's own message.
void spool(const QString& queue, const QString& title, const QString& file,
           std::chrono::milliseconds limit, const QStringList& options = {});
#endif

// The description of the error that begin() gives when no printer is installed.
inline QString noPrinterDescription() {
    return QStringLiteral("プリンタがインストールされていません。");
}

}  // namespace diary
