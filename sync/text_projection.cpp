/*
 * Carries an edit of a record's text back into the longer source it was made from. The source is
 * split into pieces, each pairing its own bytes with what the record shows for them. The pieces
 * that fit the width are checked against the old text, then matched with the new text from both
 * ends, and what lies between is replaced.
 */
#include "sync/text_projection.h"

#include <vector>

#include "text/cp932.h"

namespace diary::sync {

namespace {

std::size_t charLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// One character of the source and what the record shows of it.
struct Piece {
    std::string_view source;
    std::string shown;  // UTF-8; empty for a CR that a memo drops
    std::size_t bytes;  // in code page 932
};

std::vector<Piece> piecesOf(std::string_view source, Breaks breaks) {
    std::vector<Piece> out;
    for (std::size_t at = 0; at < source.size();) {
        // A stray continuation byte counts as one character, and a sequence cut off by the end of
        // the text is clamped, so the loop stays within `source`.
        const std::size_t n =
            std::min(charLength(static_cast<unsigned char>(source[at])), source.size() - at);
        const std::string_view c = source.substr(at, n);
        std::string shown;
        if (c == "\n") {
            // The CR before it is already a piece of its own, so adding another would show CR CR
            // LF.
            const bool afterCr = breaks == Breaks::Entry && at > 0 && source[at - 1] == '\r';
            shown = afterCr ? "\n" : "\r\n";
        } else if (!(c == "\r" && breaks == Breaks::Memo)) {
            shown = cp932::decode(cp932::encode(c));
        }
        const std::size_t bytes = cp932::encode(shown).size();
        out.push_back({c, std::move(shown), bytes});
        at += n;
    }
    return out;
}

std::string withLfBreaks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
    }
    return out;
}

bool isBlank(const Piece& p) {
    return p.shown == " ";
}

}  // namespace

std::string editedText(std::string_view source, std::string_view before, std::string_view after,
                       std::size_t width, Breaks breaks) {
    const std::vector<Piece> pieces = piecesOf(source, breaks);
    // The pieces the record holds: whole characters within its bytes, trailing blanks not
    // counted.
    std::size_t held = 0;
    std::size_t bytes = 0;
    std::string shown;
    while (held < pieces.size() && bytes + pieces[held].bytes <= width) {
        bytes += pieces[held].bytes;
        shown += pieces[held].shown;
        ++held;
    }
    // Trimmed blanks fall outside `held`, so the last loop puts them back from the source.
    while (held > 0 && isBlank(pieces[held - 1])) {
        shown.pop_back();
        --held;
    }
    if (shown != before) return withLfBreaks(after);

    // The characters the edit left alone at the start and at the end of the projection.
    std::size_t head = 0;
    std::size_t headBytes = 0;
    while (head < held &&
           after.substr(headBytes, pieces[head].shown.size()) == pieces[head].shown) {
        headBytes += pieces[head].shown.size();
        ++head;
    }
    std::size_t tail = held;
    std::size_t tailAt = after.size();
    while (tail > head) {
        const std::string& s = pieces[tail - 1].shown;
        // The tail may not claim bytes the head has matched: "aa" edited to "a" gives "a".
        if (tailAt < headBytes + s.size() || after.substr(tailAt - s.size(), s.size()) != s) break;
        tailAt -= s.size();
        --tail;
    }
    std::string out;
    for (std::size_t i = 0; i < head; ++i) out += pieces[i].source;
    out += withLfBreaks(after.substr(headBytes, tailAt - headBytes));
    // Runs past `held` to the end: with width 4, "abcdef" whose "abcd" became "abXd" gives
    // "abXdef".
    for (std::size_t i = tail; i < pieces.size(); ++i) out += pieces[i].source;
    return out;
}

}  // namespace diary::sync
