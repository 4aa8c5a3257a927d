#include "platform/qt_modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "base/diary_error.h"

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

bool moduleFound(const QStringList& folders, const QString& name) {
    for (const QString& folder : folders) {
        if (QFileInfo::exists(QDir(folder).filePath(moduleFileName(name)))) return true;
    }
    return false;
}

QFunctionPointer loadModuleFunction(const QStringList& folders, const QString& name,
                                    const char* symbol, int errorNumber, const QString& part) {
    QString problem;  // empty while no folder holds the file
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(moduleFileName(name));
        if (!QFileInfo::exists(file)) continue;
        // QLibrary unloads only when asked: the library stays when this object goes.
        QLibrary library(file);
        if (const QFunctionPointer function = library.resolve(symbol)) return function;
        problem = library.errorString();
    }
    throw DiaryError(errorNumber, QStringLiteral("%1の部品「%2」が見つかりません。%3")
                                      .arg(part, moduleFileName(name), problem)
                                      .trimmed()
                                      .toStdString());
}

}  // namespace diary
