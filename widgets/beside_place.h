#pragma once

// Where a window opens beside another one without covering it: the rule of the search
// dialog's place. Logical pixels of the desktop throughout, frames included.
namespace diary {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }  // one past the last column
    int bottom() const { return top + height; }
    bool operator==(const PixelRect&) const = default;
};

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

// The top-left corner for a window `width` x `height` beside `window` on `screen` (its
// available area): right of it, `gap` pixels apart, when it fits there; else left of it;
// else against the screen's edge on the side with more room, covering as little of
// `window` as the screen allows. Its top is `window`'s top, moved up just enough to keep
// its bottom on the screen, never above the screen's top.
PixelPoint besidePlace(PixelRect window, int width, int height, PixelRect screen, int gap);

}  // namespace diary
