#include "platform/qt_printer_loader.h"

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

std::unique_ptr<PrintJob> LoadedSystemPrinter::begin(const QString& documentName) {
    if (!loaded_) {
        using Make = PrinterProvider* (*)(const QString*);
        QString problem;
        if (const auto make = reinterpret_cast<Make>(
                loadModuleFunction(folders_, kModule, "rukanote_make_system_printer", problem))) {
            loaded_.reset(make(&printerName_));
        }
        if (!loaded_) {
            throw DiaryError(err::PrinterError,
                             QStringLiteral("印刷の部品「%1」が見つかりません。%2")
                                 .arg(moduleFileName(), problem)
                                 .trimmed()
                                 .toStdString());
        }
    }
    return loaded_->begin(documentName);
}

}  // namespace diary
