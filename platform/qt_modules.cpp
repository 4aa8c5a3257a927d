#include "platform/qt_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace diary {

QString moduleFileName(const QString& name) {
#ifdef _WIN32
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

QStringList moduleFoldersFor(const QString& programDir) {
    QStringList folders{programDir};
#ifdef RUKANOTE_INSTALLED_MODULE_DIR
    folders.append(QDir(programDir).filePath(QStringLiteral(RUKANOTE_INSTALLED_MODULE_DIR)));
#endif
    return folders;
}

QStringList programModuleFolders() {
    return moduleFoldersFor(QCoreApplication::applicationDirPath());
}

QFunctionPointer loadModuleFunction(const QStringList& folders, const QString& name,
                                    const char* symbol, QString& problem) {
    problem.clear();
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(moduleFileName(name));
        if (!QFileInfo::exists(file)) continue;
        // QLibrary unloads only when asked: the library stays when this object goes.
        QLibrary library(file);
        if (const QFunctionPointer function = library.resolve(symbol)) return function;
        problem = library.errorString();
    }
    return nullptr;
}

}  // namespace diary
