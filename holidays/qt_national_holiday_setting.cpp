#include "holidays/qt_national_holiday_setting.h"

#include <QSettings>

namespace diary {
namespace {

const QString kKey = QStringLiteral("display/nationalHolidays");

}  // namespace

bool nationalHolidaysShownSetting(const QSettings* settings) {
    return !settings || settings->value(kKey, true).toBool();
}

void keepNationalHolidaysShown(QSettings* settings, bool shown) {
    if (settings) settings->setValue(kKey, shown);
}

}  // namespace diary
