#include "platform/qt_home.h"

#include <QStandardPaths>
#include <system_error>

#include "base/diary_error.h"
#include "platform/private_folder.h"

namespace diary {
namespace fs = std::filesystem;

QString homeArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size()) return arguments[i + 1];
        if (a.startsWith(QLatin1String("--home="))) return a.mid(7);
    }
    return {};
}

namespace {

bool holdsDiary(const fs::path& dir) {
    std::error_code ec;
    return fs::exists(dir / "RukaNote.ini", ec) || fs::exists(dir / "shukujitu.dat", ec) ||
           fs::is_directory(dir / "Data", ec);
}

fs::path toPath(const QString& s) {
    return fs::path(s.toStdU16String());
}

}  // namespace

fs::path resolveHome(const QStringList& arguments, const QString& executableDir) {
    fs::path home;
    const QString given = homeArgument(arguments);
    if (!given.isEmpty()) {
        home = toPath(given);
    } else if (!executableDir.isEmpty() && holdsDiary(toPath(executableDir))) {
        home = toPath(executableDir);
    } else {
        home = toPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }
    std::error_code ec;
    makePrivateFolders(home, ec);
    if (ec) throw fileError(ec, home);
    return fs::absolute(home, ec);
}

}  // namespace diary
