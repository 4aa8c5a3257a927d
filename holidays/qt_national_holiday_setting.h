#pragma once

class QSettings;

// The user's choice of showing Japan's national holidays, kept in the user's own settings
// (never in the diary's folder). Shown unless the user switched them off.
namespace diary {

// The choice in `settings`; true when it is unset or there are no settings (null).
bool nationalHolidaysShownSetting(const QSettings* settings);
// Keeps the choice in `settings` (nothing when null).
void keepNationalHolidaysShown(QSettings* settings, bool shown);

}  // namespace diary
