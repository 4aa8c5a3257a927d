#pragma once

#include "holidays/date_field_check.h"
#include "widgets/qt_field_guard.h"

class QWidget;

namespace diary {

// A field guard for a dialog's date boxes (month, day, two-digit year): the boxes get
// their rule's check through watch(box, dateFieldCheck(rule)).
FieldGuard* newDateFieldGuard(QWidget& dialog, MessageBoxes& boxes);
FieldCheck dateFieldCheck(const holidays::DateFieldRule& rule);

}  // namespace diary
