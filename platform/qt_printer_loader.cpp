#include "platform/qt_printer_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "base/diary_error.h"

namespace diary {

LoadedSystemPrinter::LoadedSystemPrinter(QStringList folders, QString printerName)
    : folders_(std::move(folders)), printerName_(std::move(printerName)) {}

LoadedSystemPrinter::~LoadedSystemPrinter() = default;

QString LoadedSystemPrinter::moduleFileName() {
#ifdef _WIN32
    return QStringLiteral("rukanote-printing.dll");
#else
    return QStringLiteral("rukanote-printing.so");
#endif
}

QStringList LoadedSystemPrinter::foldersFor(const QString& programDir) {
    QStringList folders{programDir};
#ifdef RUKANOTE_INSTALLED_MODULE_DIR
    folders.append(QDir(programDir).filePath(QStringLiteral(RUKANOTE_INSTALLED_MODULE_DIR)));
#endif
    return folders;
}

QStringList LoadedSystemPrinter::programFolders() {
    return foldersFor(QCoreApplication::applicationDirPath());
}

std::unique_ptr<PrintJob> LoadedSystemPrinter::begin(const QString& documentName) {
    if (!loaded_) {
        using Make = PrinterProvider* (*)(const QString*);
        QString problem;
        for (const QString& folder : folders_) {
            const QString file = QDir(folder).filePath(moduleFileName());
            if (!QFileInfo::exists(file)) continue;
            // Left loaded when the object goes (QLibrary unloads only when asked): the
            // printer made lives in it.
            QLibrary library(file);
            const auto make = reinterpret_cast<Make>(library.resolve("rukanote_make_system_printer"));
            if (!make) {
                problem = library.errorString();
                continue;
            }
            loaded_.reset(make(&printerName_));
            break;
        }
        if (!loaded_) {
            throw DiaryError(
                err::PrinterError,
                QStringLiteral("印刷の部品「%1」が見つかりません。%2")
                    .arg(moduleFileName(), problem)
                    .trimmed()
                    .toStdString());
        }
    }
    return loaded_->begin(documentName);
}

}  // namespace diary
