#pragma once

#include <libical/ical.h>

#include <set>
#include <string>
#include <string_view>

// Time zones named by a calendar (TZID) without a definition of their own are taken from
// the system's time zone database (on Windows, which has none, from ICU's copy of it).
// libical opens <zone folder>/<TZID> for them, so a TZID is a path: only a name that the
// database lists may reach it.
namespace diary::ical::detail {

// Whether `name` has the form of a database name: parts of letters, digits, '_', '-' and
// '+' between single '/', no part "." or "..", nothing before the first part.
bool looksLikeZoneName(std::string_view name);

// The zone and link names that a tzdata.zi text lists (its "Z name ..." and
// "L target name" lines).
std::set<std::string, std::less<>> zoneNamesOf(std::string_view tzdataZi);

// The database name of a Windows zone name, by CLDR's table in ICU (for the world, not a
// region: "Pacific Standard Time" is America/Los_Angeles); empty for a name that is none,
// and where there is no ICU.
std::string zoneOfWindowsName(std::string_view name);

}  // namespace diary::ical::detail

namespace diary::ical {

// The database's zone of `name`, nullptr for a name the database does not list (also when
// the list cannot be read). A TZID of the "/<issuer>/<version>/<name>" form that some
// programs write is taken by its database name at the end, and a Windows zone name
// ("Tokyo Standard Time", as Outlook and Exchange write TZIDs without a VTIMEZONE) by the
// database name that CLDR's table gives it.
icaltimezone* databaseZone(std::string_view name);

}  // namespace diary::ical
