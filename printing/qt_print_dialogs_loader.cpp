#include "printing/qt_print_dialogs_loader.h"

#include "base/diary_error.h"
#include "platform/qt_modules.h"

namespace diary {

LoadedPrintDialogs::LoadedPrintDialogs(QStringList folders) : folders_(std::move(folders)) {}

LoadedPrintDialogs::~LoadedPrintDialogs() = default;

PrintDialogs& LoadedPrintDialogs::loaded() {
    if (!loaded_) {
        using Make = PrintDialogs* (*)();
        const auto make = reinterpret_cast<Make>(loadModuleFunction(
            folders_, QStringLiteral("rukanote-printing"), "rukanote_make_print_dialogs",
            err::PrinterError, QStringLiteral("印刷")));
        loaded_.reset(make());
    }
    return *loaded_;
}

void LoadedPrintDialogs::preview(QWidget* parent, PrintablePages& pages) {
    loaded().preview(parent, pages);
}

bool LoadedPrintDialogs::print(QWidget* parent, PrintablePages& pages) {
    return loaded().print(parent, pages);
}

}  // namespace diary
