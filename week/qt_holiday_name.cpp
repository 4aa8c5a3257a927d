#include "week/qt_holiday_name.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace diary {

void showHolidayName(QLabel* label, const QString& name, const QRect& home, const QRect& room) {
    const QFontMetrics metrics(label->font());
    auto widthOf = [&](const QString& text) { return metrics.horizontalAdvance(text); };

    QString shown = name;
    int needed = widthOf(shown);
    if (needed > room.width()) {
        const qsizetype bracket = name.indexOf(QChar(0xFF08));  // "（"
        const QString base = bracket > 0 ? name.left(bracket) : QString();
        shown = !base.isEmpty() && widthOf(base) <= room.width()
                    ? base
                    : metrics.elidedText(name, Qt::ElideRight, room.width());
        needed = widthOf(shown);
    }
    QRect place = home;
    if (needed > home.width()) {
        const int width = std::min(needed, room.width());
        place.setLeft(home.center().x() - width / 2);
        place.setWidth(width);
        // Centred on its own place it may stick out of the room on one side: move it in.
        if (place.left() < room.left()) place.moveLeft(room.left());
        if (place.right() > room.right()) place.moveRight(room.right());
    }
    label->setGeometry(place);
    label->setText(shown);
    label->setToolTip(name.trimmed());
}

}  // namespace diary
