#pragma once

#include <QString>
#include <QStringList>

namespace diary::reminders {

// Starting the program at login with `arguments` (「ログイン時に起動する」): an XDG autostart
// entry in the user's configuration folder (autostart/jp.rukanote.RukaNote.desktop), or on
// Windows a value of the user's Run key. False when it could not be written or removed.
bool setStartAtLogin(bool on, const QString& program, const QStringList& arguments);
// Where the autostart entry is written ($XDG_CONFIG_HOME/autostart/...).
QString autostartEntryPath();

}  // namespace diary::reminders
