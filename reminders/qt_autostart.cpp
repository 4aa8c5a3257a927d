#include "reminders/qt_autostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include "reminders/autostart_entry.h"

namespace diary::reminders {

QString autostartEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/jp.rukanote.RukaNote.desktop");
}

bool setStartAtLogin(bool on, const QString& program, const QStringList& arguments) {
#ifdef _WIN32
    QSettings run(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
        QSettings::NativeFormat);
    if (!on) {
        run.remove(QStringLiteral("RukaNote"));
    } else {
        QString line = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
        for (const QString& a : arguments) line += QStringLiteral(" \"") + a + QLatin1Char('"');
        run.setValue(QStringLiteral("RukaNote"), line);
    }
    run.sync();
    return run.status() == QSettings::NoError;
#else
    const QString path = autostartEntryPath();
    if (!on) return !QFile::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    std::vector<std::string> command{program.toStdString()};
    for (const QString& a : arguments) command.push_back(a.toStdString());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QByteArray::fromStdString(autostartEntryText(command)));
    return file.commit();
#endif
}

}  // namespace diary::reminders
