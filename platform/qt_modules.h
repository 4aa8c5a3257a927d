#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Parts of the program built as modules of their own (printing, the iCalendar exchange),
// loaded when they are first used: their libraries cost every start of the program time
// and memory, and most starts use neither.
namespace diary {

// The file of the module `name` ("rukanote-printing"): rukanote-printing.so, or .dll.
QString moduleFileName(const QString& name);

// Where a program in `programDir` looks for its modules: beside itself (the build tree,
// Windows), then in the library folder of the installation.
QStringList moduleFoldersFor(const QString& programDir);
QStringList programModuleFolders();  // moduleFoldersFor(the running program's folder)

// Whether one of `folders` holds a file of the module `name`: a build that could not make
// a module (the sync without QtNetwork, say) has none, and the program then shows none of
// its commands, rather than commands that can only fail.
bool moduleFound(const QStringList& folders, const QString& name);

// The function `symbol` of the module `name`, from the first of `folders` that holds a
// module of that name with that function. When none does, a DiaryError numbered
// `errorNumber` says so for the user: "<part>の部品「<file>」が見つかりません。" and why. A
// module found stays loaded for the rest of the run: what it makes lives in it.
QFunctionPointer loadModuleFunction(const QStringList& folders, const QString& name,
                                    const char* symbol, int errorNumber, const QString& part);

}  // namespace diary
