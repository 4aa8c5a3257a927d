#include "printing/qt_printer_loader.h"

#include "base/diary_error.h"
#include "platform/qt_modules.h"

namespace diary {

namespace {
const QString kModule = QStringLiteral("rukanote-printing");
}  // namespace

LoadedSystemPrinter::LoadedSystemPrinter(QStringList folders, QString printerName)
    : folders_(std::move(folders)), printerName_(std::move(printerName)) {}

LoadedSystemPrinter::~LoadedSystemPrinter() = default;

QString LoadedSystemPrinter::moduleFileName() {
    return diary::moduleFileName(kModule);
}

bool LoadedSystemPrinter::available() const {
    return moduleFound(folders_, kModule);
}

std::unique_ptr<PrintJob> LoadedSystemPrinter::begin(const QString& documentName) {
    if (!loaded_) {
        using Make = PrinterProvider* (*)(const QString*);
        const auto make = reinterpret_cast<Make>(
            loadModuleFunction(folders_, kModule, "rukanote_make_system_printer", err::PrinterError,
                               QStringLiteral("印刷")));
        loaded_.reset(make(&printerName_));
    }
    return loaded_->begin(documentName);
}

}  // namespace diary
