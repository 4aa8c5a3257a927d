#pragma once

class QSettings;

// The user's choices of showing the 六曜 and the era years (和暦), kept in the user's own
// settings (never in the diary's folder). Both are shown unless the user switched them off.
namespace diary {

// The choice in `settings`; true when it is unset or there are no settings (null).
bool rokuyoShownSetting(const QSettings* settings);
bool eraYearShownSetting(const QSettings* settings);
// Keeps the choice in `settings` (nothing when null).
void keepRokuyoShown(QSettings* settings, bool shown);
void keepEraYearShown(QSettings* settings, bool shown);

}  // namespace diary
