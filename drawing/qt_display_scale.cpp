/*
 * One process-wide percentage answers the scale queries, while the user's choice is read from and
 * written to settings separately, so loading or keeping it does not apply it.
 */
#include "drawing/qt_display_scale.h"

#include <QSettings>
#include <algorithm>
#include <iterator>

#include "drawing/qt_fonts.h"

namespace diary {
namespace {

const QString kKey = QStringLiteral("display/scalePercent");
int current = 100;

bool isStep(int percent) {
    return std::find(std::begin(kDisplayScalePercents), std::end(kDisplayScalePercents), percent) !=
           std::end(kDisplayScalePercents);
}

}  // namespace

double displayScale() {
    return current / 100.0;
}

int displayScalePercent() {
    return current;
}

void setDisplayScalePercent(int percent) {
    current = isStep(percent) ? percent : 100;
    // Runs after the assignment, since displayScale() reads current.
    scaleApplicationFont(displayScale());
}

int nextDisplayScalePercent(int percent, int step) {
    const auto* at =
        std::find(std::begin(kDisplayScalePercents), std::end(kDisplayScalePercents), percent);
    // Only the sign of step counts: 125 goes to 150 or 100, and 200 upwards stays 200. A percent
    // outside the list, such as 130, gives 100 in either direction.
    if (at == std::end(kDisplayScalePercents)) return 100;
    if (step > 0 && std::next(at) != std::end(kDisplayScalePercents)) return *std::next(at);
    if (step < 0 && at != std::begin(kDisplayScalePercents)) return *std::prev(at);
    return percent;
}

int displayScaleSetting(const QSettings* settings) {
    if (!settings) return 100;
    bool ok = false;
    const int percent = settings->value(kKey).toInt(&ok);
    return ok && isStep(percent) ? percent : 100;
}

void keepDisplayScale(QSettings* settings, int percent) {
    if (!settings) return;
    // Stored unchecked; displayScaleSetting() rejects a bad value on reading.
    settings->setValue(kKey, percent);
}

}  // namespace diary
