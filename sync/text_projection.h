#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A record of the diary holds a projection of an event's text: its line breaks as CR LF,
// every character code page 932 cannot hold as "?", cut to the record's bytes. An edit of
// that projection reaches the event as the change the user made to it, so that what the
// record could not hold (the characters shown as "?", the part beyond its bytes) stays.
namespace diary::sync {

enum class Breaks {
    Entry,  // a bare LF becomes CR LF (a CR alone stays), as an entry's text is stored
    Memo,   // every CR is dropped and every LF becomes CR LF, as a memo is stored
};

// The event's text `source` (UTF-8, LF line breaks) after the user changed its projection
// from `before` to `after` (both as the diary holds them, without trailing blanks). The
// characters before and after the changed part are taken from `source`. When `before` is
// not the projection of `source` (the text changed on the server since), `after` alone,
// with LF line breaks.
std::string editedText(std::string_view source, std::string_view before, std::string_view after,
                       std::size_t width, Breaks breaks);

}  // namespace diary::sync
