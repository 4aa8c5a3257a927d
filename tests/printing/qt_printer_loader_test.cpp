#include "printing/qt_printer_loader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>

#include "base/diary_error.h"
#include "support/fakes.h"
#include "support_qt/qt_app.h"

namespace diary {
namespace {

// The description of the printer error that beginning a document in `printer` gives.
std::string beginError(PrinterProvider& printer) {
    try {
        printer.begin(QStringLiteral("test"));
    } catch (const DiaryError& e) {
        EXPECT_EQ(e.number(), err::PrinterError);
        return e.description();
    }
    ADD_FAILURE() << "no error";
    return {};
}

// The module built beside the program is found and makes the system's printer for the queue
// asked for: one that is not installed is no printer, as with SystemPrinter itself.
TEST(LoadedSystemPrinter, TheModuleMakesTheSystemPrinterOfTheQueue) {
    testing::qtApp();
    LoadedSystemPrinter printer(
        {QStringLiteral("/nonexistent"), QStringLiteral(RUKANOTE_MODULE_DIR)},
        QStringLiteral("rukanote-no-such-queue"));
    EXPECT_EQ(beginError(printer), noPrinterDescription().toStdString());
    EXPECT_EQ(beginError(printer), noPrinterDescription().toStdString()) << "loaded once, kept";
}

// Without the module, or with a file of its name that is no module, printing fails with a
// message that names it; nothing crashes.
TEST(LoadedSystemPrinter, AMissingOrForeignModuleIsAPrinterErrorNamingIt) {
    testing::qtApp();
    testing::TempHome empty;
    LoadedSystemPrinter missing({QString::fromStdU16String(empty.path().u16string())});
    EXPECT_NE(beginError(missing).find("rukanote-printing"), std::string::npos);

    testing::TempHome foreign;
    QFile file(QString::fromStdU16String(
        (foreign.path() / LoadedSystemPrinter::moduleFileName().toStdU16String()).u16string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    LoadedSystemPrinter wrong({QString::fromStdU16String(foreign.path().u16string())});
    EXPECT_NE(beginError(wrong).find("rukanote-printing"), std::string::npos);
}

}  // namespace
}  // namespace diary
