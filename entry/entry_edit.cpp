#include "entry/entry_edit.h"

#include <algorithm>

#include "base/diary_error.h"
#include "base/line_breaks.h"
#include "entry/entry_rules.h"
#include "sync/change_journal.h"
#include "week/span_pick.h"

namespace diary {
namespace {

std::filesystem::path weekFileOf(const std::filesystem::path& home, const PickedEntry& pick) {
    return storage::weekFilePath(home, pick.monday);
}

void requireStored(const PickedEntry& pick, bool stored) {
    if (pick.isStored() != stored) throw DiaryError(err::InvalidArgument);
}

EntryWipe wipeOf(const PickedEntry& pick, double width) {
    // A stored entry's wipe takes its whole label, which a text of five full-width
    // characters draws past 700 units.
    if (pick.isStored()) width = std::max(width, week::kBlockWidth + week::labelReach(pick.text));
    return {pick.x, pick.y1, static_cast<double>(pick.y2), width};
}

}  // namespace

storage::ScheduleRecord entryRecordOf(const PickedEntry& pick, const EntryFields& fields) {
    const double startY = yOfTimeFields(fields.startHour, fields.startMinute);
    const double endY = yOfTimeFields(fields.endHour, fields.endMinute);
    const Date day = addDays(pick.monday, dayOfColumnX(pick.x) - 1);
    return makeEntryRecord(pick.x, startY, endY, fields.color, withCrLfBreaks(fields.text), day);
}

StoredEntry newEntryOf(const PickedEntry& pick, const EntryFields& fields) {
    requireStored(pick, false);
    return {wipeOf(pick, kStoreWipeWidth), entryRecordOf(pick, fields)};
}

StoredEntry changedEntryOf(const PickedEntry& pick, const EntryFields& fields) {
    requireStored(pick, true);
    return {wipeOf(pick, kStoreWipeWidth), entryRecordOf(pick, fields)};
}

EntryWipe deletedEntryWipe(const PickedEntry& pick) {
    requireStored(pick, true);
    return wipeOf(pick, kDeleteWipeWidth);
}

StoredEntry storeNewEntry(const std::filesystem::path& home, const PickedEntry& pick,
                          const EntryFields& fields) {
    const StoredEntry result = newEntryOf(pick, fields);
    storage::makeWeekFolders(home, pick.monday);
    storage::appendWeekRecord(weekFileOf(home, pick), result.record);
    return result;
}

StoredEntry changeEntry(const std::filesystem::path& home, const PickedEntry& pick,
                        const EntryFields& fields) {
    const StoredEntry result = changedEntryOf(pick, fields);
    const auto file = weekFileOf(home, pick);
    const auto records =
        storage::readRecords(file, storage::ScheduleRecord::kSize, storage::IfMissing::ReadEmpty);
    storage::replaceWeekRecord(file, *pick.record, result.record);
    // The sync keeps the entry the same event whatever the change was (text and times at
    // once), by this note of which record became which.
    if (*pick.record <= records.size())
        sync::noteReplacement(home,
                              {pick.monday, records[*pick.record - 1], result.record.encode()});
    return result;
}

EntryWipe deleteEntry(const std::filesystem::path& home, const PickedEntry& pick) {
    const EntryWipe wipe = deletedEntryWipe(pick);
    storage::deleteWeekRecord(weekFileOf(home, pick), *pick.record);
    return wipe;
}

EntryWipe cancelledNewEntryWipe(const PickedEntry& pick) {
    return wipeOf(pick, kCancelWipeWidth);
}

}  // namespace diary
