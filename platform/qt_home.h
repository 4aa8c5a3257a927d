#pragma once

#include <QStringList>
#include <filesystem>

namespace diary {

// The diary's home folder, where every file of the diary lives:
//  - the folder after `--home` (or `--home=DIR`) when given;
//  - else the executable's folder when it already holds the diary's files (RukaNote.ini,
//    shukujitu.dat or Data/): a diary copied over with the program;
//  - else the per-user data folder.
// The folder is made when missing. Throws DiaryError when it cannot be made.
std::filesystem::path resolveHome(const QStringList& arguments, const QString& executableDir);

// The folder named by `--home` in the arguments, or empty.
QString homeArgument(const QStringList& arguments);

}  // namespace diary
