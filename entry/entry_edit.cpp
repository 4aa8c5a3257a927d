#include "entry/entry_edit.h"

#include <algorithm>

#include "base/diary_error.h"
#include "base/line_breaks.h"
#include "entry/entry_rules.h"

namespace diary::entry {
namespace {

void requireStored(const PickedEntry& pick, bool stored) {
    if (pick.isStored() != stored) throw DiaryError(err::InvalidArgument);
}

}  // namespace

storage::ScheduleRecord entryRecordOf(const PickedEntry& pick, const EntryFields& fields) {
    const double startY = yOfTimeFields(fields.startHour, fields.startMinute);
    const double endY = yOfTimeFields(fields.endHour, fields.endMinute);
    const Date day = addDays(pick.monday, dayOfColumnX(pick.x) - 1);
    return makeEntryRecord(pick.x, startY, endY, fields.color, withCrLfBreaks(fields.text), day);
}

storage::ScheduleRecord newEntryOf(const PickedEntry& pick, const EntryFields& fields) {
    requireStored(pick, false);
    return entryRecordOf(pick, fields);
}

storage::ScheduleRecord changedEntryOf(const PickedEntry& pick, const EntryFields& fields) {
    requireStored(pick, true);
    return entryRecordOf(pick, fields);
}

store::Change storeNewEntry(store::DiaryFiles& files, const PickedEntry& pick,
                            const EntryFields& fields) {
    return files.addEntry(pick.monday, newEntryOf(pick, fields));
}

store::Change changeEntry(store::DiaryFiles& files, const PickedEntry& pick,
                          const EntryFields& fields) {
    const storage::ScheduleRecord record = changedEntryOf(pick, fields);  // a stored pick
    return files.replaceEntry(pick.monday, *pick.record, record);
}

store::Change deleteEntry(store::DiaryFiles& files, const PickedEntry& pick) {
    requireStored(pick, true);
    return files.removeEntry(pick.monday, *pick.record);
}

}  // namespace diary::entry
