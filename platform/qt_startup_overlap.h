#pragma once

#include <thread>

namespace diary {

// Two parts of the start-up wait on the system rather than on the diary, and neither needs
// the other nor the diary's own work:
//  - the system's font configuration: its XML files parsed and the font caches mapped,
//    about 10 ms before the first font can be matched;
//  - the session bus connection that the menu bar asks for when it is made (whether a
//    desktop menu is registered there), which blocks the main thread for a few
//    milliseconds, longer where no bus runs and an automatic start is tried first.
// Each is started on a thread of its own, so that it runs while the application object is
// made and the fonts are set up instead of after them. The main thread, when it gets
// there, finds the work done (or waits for the rest of it: both libraries serialise their
// first use), so what is loaded and how is the same as without the threads. Where the
// system has neither (Windows), the returned thread is empty and nothing is started.

// Each thread allocates from a heap of its own (the C library's default, kept on purpose).
// Loading the font configuration allocates small blocks as busily as making the
// application object does at the same time: from one shared heap the two threads waited
// on its lock in turn, and the start was about 3 ms slower; the separate heaps cost about
// 170 KB.

// Before the application object.
std::jthread startLoadingFontConfiguration();

// After the application object is made, and destroyed before it (the thread is joined
// then): a thread that runs on when the application object is gone would use a torn-down
// bus manager.
std::jthread startConnectingSessionBus();

// Waits for a thread started above; an empty one returns at once.
void waitFor(std::jthread& started);

}  // namespace diary
