#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "printing/qt_printer.h"

namespace diary {

// The system's printer (SystemPrinter) from the printing module, loaded when the first
// document begins: the printing library and its plug-ins cost every start of the program
// time and memory, and most starts print nothing. The module is looked for in each of
// `folders` in turn (platform/qt_modules.h). A module that is missing or is not the program's own
// is a printer error with that message; nothing else differs from SystemPrinter. Without
// the module file printing is not available.
class LoadedSystemPrinter final : public PrinterProvider {
  public:
    explicit LoadedSystemPrinter(QStringList folders, QString printerName = {});
    ~LoadedSystemPrinter() override;
    std::unique_ptr<PrintJob> begin(const QString& documentName) override;
    bool available() const override;

    static QString moduleFileName();

  private:
    QStringList folders_;
    QString printerName_;
    std::unique_ptr<PrinterProvider> loaded_;
};

}  // namespace diary
