#pragma once

#include <QString>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace diary {

// Pages that the printing module's preview and print dialog draw on the printer they set
// up. Only virtual functions of Qt's types: the module calls them without linking any code
// of the program (a Windows module cannot take symbols from the program).
class PrintablePages {
  public:
    virtual ~PrintablePages() = default;
    virtual QString title() const = 0;  // the spooler's job title
    virtual int pageCount() const = 0;
    // Sets the paper and orientation of the pages on the printer, keeping its margins.
    virtual void setUp(QPagedPaintDevice& device) = 0;
    // Draws pages `first` to `last` (from 1) with the painter active on `device`; every
    // colour as its grey when `grey` (a printer set to print in grey).
    virtual void paint(QPainter& painter, QPagedPaintDevice& device, int first, int last,
                       bool grey) = 0;
};

// The preview and the printer's dialog, from the printing module (loaded at first use).
class PrintDialogs {
  public:
    virtual ~PrintDialogs() = default;
    // QPrintPreviewDialog over the pages (zoom, pages, orientation), printing from there.
    virtual void preview(QWidget* parent, PrintablePages& pages) = 0;
    // QPrintDialog (the system's printers, copies, range of pages), then the pages go to the
    // chosen printer. True when they were printed.
    virtual bool print(QWidget* parent, PrintablePages& pages) = 0;
    // False where the dialogs cannot be had (the printing module is not in the build): the
    // program then shows neither command.
    virtual bool available() const { return true; }
};

}  // namespace diary
