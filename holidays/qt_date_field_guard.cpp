#include "holidays/qt_date_field_guard.h"

#include <string>

namespace diary {

FieldGuard* newDateFieldGuard(QWidget& dialog, MessageBoxes& boxes) {
    return new FieldGuard(dialog, boxes, QString::fromUtf8(holidays::kRefusalTitle));
}

FieldCheck dateFieldCheck(const holidays::DateFieldRule& rule) {
    return [&rule](std::string_view text) {
        const holidays::DateFieldResult r = holidays::checkDateField(text, rule);
        return FieldVerdict{r.accepted, r.text,
                            r.accepted ? std::string() : holidays::refusalMessage(rule)};
    };
}

}  // namespace diary
