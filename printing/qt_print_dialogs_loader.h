#pragma once

#include <QStringList>
#include <memory>

#include "printing/printable_pages.h"

namespace diary {

// The preview and the print dialog from the printing module, loaded at the first of them
// (qt_printer_loader.h): the printing library is mapped only when the user prints. A
// module that is missing is a printer error that says so; without the module file the
// dialogs are not available.
class LoadedPrintDialogs final : public PrintDialogs {
  public:
    explicit LoadedPrintDialogs(QStringList folders);
    ~LoadedPrintDialogs() override;
    void preview(QWidget* parent, PrintablePages& pages) override;
    bool print(QWidget* parent, PrintablePages& pages) override;
    bool available() const override;

  private:
    PrintDialogs& loaded();
    QStringList folders_;
    std::unique_ptr<PrintDialogs> loaded_;
};

}  // namespace diary
