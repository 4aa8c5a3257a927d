// The printing module: the system's printer, built apart from the program and loaded only
// when the first page is printed (qt_printer_loader.h), so that a start of the program maps
// no printing library.
#include <QtGlobal>

#include "printing/qt_printer.h"

extern "C" Q_DECL_EXPORT diary::PrinterProvider* rukanote_make_system_printer(
    const QString* printerName) {
    return new diary::SystemPrinter(printerName ? *printerName : QString());
}
