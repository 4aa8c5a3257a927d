// The entry dialog's repeat rows at every display scale the windows offer: each label's
// text ends left of its field, and the fields stay inside the dialog.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>

#include "drawing/qt_display_scale.h"
#include "entry/entry_world.h"
#include "ical/series_engine.h"
#include "store/qt_series_store.h"

namespace diary::testing {
namespace {

// The width QLabel draws its caption at: the text without the access key's '&'.
int drawnTextWidth(const QLabel& l) {
    QString shown = l.text();
    shown.remove(QLatin1Char('&'));
    return l.fontMetrics().horizontalAdvance(shown);
}

TEST(RepeatRows, EachLabelEndsLeftOfItsFieldAtEveryDisplayScale) {
    for (const int percent : kDisplayScalePercents) {
        SCOPED_TRACE(percent);
        setDisplayScalePercent(percent);
        EntryWorld w;
        SeriesStore series(w.world.store, w.world.clock, [] { return series::makeLinkedEngine(); });
        w.world.context.series = &series;
        w.start();
        ASSERT_TRUE(pickNew(w, [&](EntryDialog* f) {
            ASSERT_TRUE(f->repeat.has_value());
            const RepeatFields& r = *f->repeat;
            r.end->setCurrentIndex(1);  // 「日付」: the date field beside it shows
            const std::pair<const QLabel*, const QWidget*> rows[] = {{r.repeatLabel, r.repeat},
                                                                     {r.endLabel, r.end}};
            for (const auto& [label, field] : rows) {
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_LT(label->x() + drawnTextWidth(*label), field->x());
                EXPECT_LE(label->geometry().right(), field->x());
            }
            EXPECT_LT(r.end->geometry().right(), r.until->x());
            for (const QWidget* field :
                 {static_cast<const QWidget*>(r.repeat), static_cast<const QWidget*>(r.until)})
                EXPECT_LT(field->geometry().right(), f->width());
        }));
    }
    setDisplayScalePercent(100);
}

}  // namespace
}  // namespace diary::testing
