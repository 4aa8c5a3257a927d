#include "week/window_size.h"

#include <algorithm>

namespace diary::week {

int clientExtentFor(std::optional<int> storedTw, int frameTw, int builtInTw, int screenTw) {
    if (!storedTw) return builtInTw;
    // A screen smaller than the built-in area still gets the built-in area.
    const int most = std::max(builtInTw, screenTw - frameTw);
    // In 64 bits: a stored value near the int range must not wrap when the frame is
    // taken off.
    const long long client = static_cast<long long>(*storedTw) - frameTw;
    return static_cast<int>(std::clamp<long long>(client, builtInTw, most));
}

}  // namespace diary::week
