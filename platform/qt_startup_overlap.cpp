#include "platform/qt_startup_overlap.h"

#ifdef RUKANOTE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef RUKANOTE_SESSION_BUS
#include <QDBusConnection>
#endif

namespace diary {

std::jthread startLoadingFontConfiguration() {
#ifdef RUKANOTE_FONTCONFIG
    // The configuration Qt's font database uses is fontconfig's current one: loading it
    // here makes it current, and Qt's own initialisation then finds it loaded.
    return std::jthread([] { FcInit(); });
#else
    return {};
#endif
}

std::jthread startConnectingSessionBus() {
#ifdef RUKANOTE_SESSION_BUS
    // The connection is made once per process and kept by Qt: the menu bar's request later
    // gets this one.
    return std::jthread([] { QDBusConnection::sessionBus(); });
#else
    return {};
#endif
}

void waitFor(std::jthread& started) {
    if (started.joinable()) started.join();
}

}  // namespace diary
