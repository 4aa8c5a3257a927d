// The sync module: the CalDAV client, the password store, the dialog and the schedule,
// built apart from the program with the network and secret-store libraries and loaded at
// the first sync (qt_sync_service.h), so that a start of a diary that is not synced maps
// none of them.
#include <QtGlobal>

#include "sync/qt_sync_controller.h"

extern "C" Q_DECL_EXPORT diary::SyncService* rukanote_make_sync_service() {
    return new diary::sync::LinkedSyncService;
}
