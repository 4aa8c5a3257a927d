#pragma once

#include <QString>

#include "printing/planner_pages.h"
#include "printing/qt_planner_painter.h"

namespace diary::printing {

// What goes into a PDF of planner pages.
struct PdfRequest {
    QString fileName;
    PageLayout layout = PageLayout::Week;
    Date from, to;
    SheetSetup sheet;
    PageChoices choices;
    QString title;   // the document's title; empty: one made of the layout and the range
    QString author;  // empty: the user's login name
};

// The title a PDF of `layout` from `from` to `to` is given: 「ルカノート 週
// 2027/01/04～2027/01/10」.
QString pdfTitle(PageLayout layout, Date from, Date to);

// Writes the pages to the PDF file through QPdfWriter, with no printer: the fonts
// embedded, so its text can be searched and copied, and the title and author in its
// information and metadata. The file appears whole or not at all (written beside it, then
// renamed over it). Returns the number of pages. Throws DiaryError when there is nothing
// to print or the file cannot be written.
int writePlannerPdf(const PdfRequest& request, const DiarySource& diary);

}  // namespace diary::printing
