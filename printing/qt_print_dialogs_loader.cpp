#include "printing/qt_print_dialogs_loader.h"

#include "base/diary_error.h"
#include "platform/qt_modules.h"

namespace diary {

namespace {
const QString kModule = QStringLiteral("rukanote-printing");
}  // namespace

LoadedPrintDialogs::LoadedPrintDialogs(QStringList folders) : folders_(std::move(folders)) {}

LoadedPrintDialogs::~LoadedPrintDialogs() = default;

PrintDialogs& LoadedPrintDialogs::loaded() {
    if (!loaded_) {
        using Make = PrintDialogs* (*)();
        const auto make = reinterpret_cast<Make>(
            loadModuleFunction(folders_, kModule, "rukanote_make_print_dialogs", err::PrinterError,
                               QStringLiteral("印刷")));
        loaded_.reset(make());
    }
    return *loaded_;
}

bool LoadedPrintDialogs::available() const {
    return moduleFound(folders_, kModule);
}

void LoadedPrintDialogs::preview(QWidget* parent, PrintablePages& pages) {
    loaded().preview(parent, pages);
}

bool LoadedPrintDialogs::print(QWidget* parent, PrintablePages& pages) {
    return loaded().print(parent, pages);
}

}  // namespace diary
