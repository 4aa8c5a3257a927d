#pragma once

#include <string>
#include <string_view>

namespace diary {

// Every line break of a text (CR LF, or a bare LF as Qt's text boxes and iCalendar texts
// give it) as CR LF, the break that the Windows program's text boxes store and show; a
// bare LF shows there as a box. A carriage return alone is left as it is.
std::string withCrLfBreaks(std::string_view text);

}  // namespace diary
