#pragma once

#include <QString>

#include "platform/single_instance.h"

namespace diary {

// The diary's lock for a start of the program with its window. While another window has
// the diary, that one is asked to come to the front (and to import `calendarFile`, unless
// it is empty) and this start ends (false, with `exitCode` 0). While a sync from the command line
// holds the diary, the start says so and waits for the sync to end (a dialog with
// 「開くのをやめる」; at login, without one). A lock file that cannot be one (a folder in its
// place) is reported, and the start ends with `exitCode` 1.
bool takeDiaryLock(SingleInstance& lock, bool background, const QString& calendarFile,
                   int& exitCode);

}  // namespace diary
