/*
 * Turns a request for planner pages into a finished PDF file. The pages are built from the diary
 * first, then drawn through a QPdfWriter into a side file, which takes the requested name once the
 * writer is gone. Failures leave as DiaryError with a printer error code, and an empty title or
 * author in the request is filled in before writing starts.
 */
#include "printing/qt_pdf_export.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include "base/diary_error.h"

namespace diary::printing {
namespace {

// Margins of a PDF sheet: what an office printer keeps free, less on a refill.
constexpr double kSheetMarginMm = 8;
constexpr double kRefillMarginMm = 3;

[[noreturn]] void fail(const QString& description) {
    throw DiaryError(err::PrinterError, description.toStdString());
}

QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The document's title and author as XMP metadata (Dublin Core), which PDF readers show.
QByteArray xmpMetadata(const QString& title, const QString& author) {
    // U+FEFF is the byte order mark that an XMP packet header carries in its begin attribute. Both
    // values go into one arg() call, which substitutes in a single pass, so a title that itself
    // contains "%2" is not replaced by the author.
    return (QStringLiteral("<?xpacket begin=\"") + QChar(0xFEFF) +
            QStringLiteral(
                "\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
                "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">"
                "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>"
                "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
                "<pdf:Producer>ルカノート</pdf:Producer>"
                "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>"))
        .arg(xmlEscaped(title), xmlEscaped(author))
        .toUtf8();
}

// The first variable that is set and not empty wins, in this order; with none of them the
// program's name stands in as the author.
QString loginName() {
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty()) return v;
    }
    return QStringLiteral("ルカノート");
}

}  // namespace

QString pdfTitle(PageLayout layout, Date from, Date to) {
    return QStringLiteral("ルカノート %1 %2～%3")
        .arg(QString::fromUtf8(layoutLabel(layout)), QString::fromStdString(shortDateText(from)),
             QString::fromStdString(shortDateText(to)));
}

int writePlannerPdf(const PdfRequest& request, const DiarySource& diary) {
    const std::vector<PlannerPage> pages =
        plannerPages(request.layout, request.from, request.to, diary, request.choices);
    // Checked before the side file is created, so an empty range leaves the disk untouched.
    if (pages.empty()) fail(QStringLiteral("印刷するページがありません。"));
    const QString title = request.title.isEmpty()
                              ? pdfTitle(request.layout, request.from, request.to)
                              : request.title;
    const QString author = request.author.isEmpty() ? loginName() : request.author;
    const QString part = request.fileName + QStringLiteral(".part");
    int sheets = 0;
    {
        // The block ends the writer's life before the rename below: its destructor closes the
        // file, and Windows does not rename a file that is still open.
        QPdfWriter writer(part);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("ルカノート"));
        writer.setDocumentXmpMetadata(xmpMetadata(title, author));
        // A refill centred on A4 counts as an ordinary sheet here, because the paper in the
        // printer is A4: it gets the 8 mm margin, and the 3 mm one is for a PDF page of the
        // refill's own size.
        const bool refill = request.sheet.paper.refill && !request.sheet.refillOnA4;
        const double margin = refill ? kRefillMarginMm : kSheetMarginMm;
        writer.setPageLayout(sheetLayout(request.sheet, QMarginsF(margin, margin, margin, margin)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            QFile::remove(part);
            fail(QStringLiteral("「%1」に書き込めませんでした。").arg(request.fileName));
        }
        sheets = paintPlannerPages(painter, writer, request.sheet, pages, 1,
                                   static_cast<int>(pages.size()));
        painter.end();
    }
    // QFile::rename does not overwrite, so an existing file has to go first. The result is ignored
    // because a missing file is the normal case.
    QFile::remove(request.fileName);
    if (!QFile::rename(part, request.fileName)) {
        QFile::remove(part);
        fail(QStringLiteral("「%1」に書き込めませんでした。").arg(request.fileName));
    }
    return sheets;
}

}  // namespace diary::printing
