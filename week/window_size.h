#pragma once

#include <optional>

// The weekly window's size as the settings file stores it and as the window takes it.
namespace diary::week {

// The built-in client area of the weekly window below its menu bar, in twips.
inline constexpr int kClientWidthTw = 7176;
inline constexpr int kClientHeightTw = 5688;

// The settings file stores the window's outer size as the Windows program measures it:
// the client area plus that system's frame, title bar and menu bar, 124 x 612 twips
// (the default 7300 x 6300 is the built-in client area exactly). Here the window manager
// draws a frame of its own, so exactly these are taken off when reading and added back
// when writing: one file then means the same client area on both systems.
inline constexpr int kStoredFrameWidthTw = 124;
inline constexpr int kStoredFrameHeightTw = 612;

// The client extent (width or height, twips) for a stored outer extent: the stored value
// less the stored frame, at least the built-in extent and at most what the screen's
// available extent `screenTw` leaves inside that frame. A missing value keeps the
// built-in extent.
int clientExtentFor(std::optional<int> storedTw, int frameTw, int builtInTw, int screenTw);

inline int clientWidthFor(std::optional<int> storedTw, int screenTw) {
    return clientExtentFor(storedTw, kStoredFrameWidthTw, kClientWidthTw, screenTw);
}
inline int clientHeightFor(std::optional<int> storedTw, int screenTw) {
    return clientExtentFor(storedTw, kStoredFrameHeightTw, kClientHeightTw, screenTw);
}

}  // namespace diary::week
