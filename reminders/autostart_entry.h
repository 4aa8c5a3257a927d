#pragma once

#include <string>
#include <vector>

namespace diary::reminders {

// The desktop entry that starts the program at login (XDG autostart): the program and its
// arguments on its Exec line, each quoted as the desktop entry format wants, so that a
// folder name with blanks, quotes or a "$" stays one argument and runs nothing.
std::string autostartEntryText(const std::vector<std::string>& command);

// One argument of an Exec line: as it is when it needs no quoting, else in double quotes
// with '"', '`', '$' and '\' escaped; '%' doubled, since the line's own field codes begin
// with it.
std::string execArgument(const std::string& argument);

}  // namespace diary::reminders
