#include "week/qt_koyomi_setting.h"

#include <QSettings>

namespace diary {
namespace {

const QString kRokuyoKey = QStringLiteral("display/rokuyo");
const QString kEraYearKey = QStringLiteral("display/eraYear");

bool shownSetting(const QSettings* settings, const QString& key) {
    return !settings || settings->value(key, true).toBool();
}

}  // namespace

bool rokuyoShownSetting(const QSettings* settings) {
    return shownSetting(settings, kRokuyoKey);
}

bool eraYearShownSetting(const QSettings* settings) {
    return shownSetting(settings, kEraYearKey);
}

void keepRokuyoShown(QSettings* settings, bool shown) {
    if (settings) settings->setValue(kRokuyoKey, shown);
}

void keepEraYearShown(QSettings* settings, bool shown) {
    if (settings) settings->setValue(kEraYearKey, shown);
}

}  // namespace diary
