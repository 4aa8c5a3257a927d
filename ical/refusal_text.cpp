#include "ical/refusal_text.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace diary::ical {
namespace {

bool isAscii(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What follows "prefix" up to "suffix" in `text`, moving `text` past the suffix.
std::optional<std::string_view> between(std::string_view& text, std::string_view prefix,
                                        std::string_view suffix) {
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    text.remove_prefix(prefix.size());
    const std::size_t end = text.find(suffix);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view found = text.substr(0, end);
    text.remove_prefix(end + suffix.size());
    return found;
}

std::string quoted(std::string_view rest) {
    // The library quotes the line's rest after ": "; an empty one quotes nothing.
    if (rest.substr(0, 1) == " ") rest.remove_prefix(1);
    if (rest.empty()) return {};
    return "（" + std::string(rest) + "）";
}

// The library's reports about one line (libical's parser), each to its Japanese words.
std::string inJapanese(std::string_view line) {
    std::string_view rest = line;
    if (auto type = between(rest, "Can't parse as ", " value in ")) {
        if (auto property = between(rest, "", " property. Removing entire property:")) {
            return std::string(*property) + " の値を " + std::string(*type) +
                   " として読み取れません" + quoted(rest) + "。";
        }
    }
    rest = line;
    if (auto property = between(rest, "No value for ", " property. Removing entire property:")) {
        return std::string(*property) + " に値がありません。";
    }
    struct Known {
        std::string_view english;
        std::string_view japanese;
    };
    static constexpr std::array<Known, 5> kKnown{{
        {"Parse error in property name:", "項目名を読み取れません"},
        {"Got a data line, but could not find a property name or component begin tag:",
         "項目名のない行です"},
        {"Can't parse parameter name:", "パラメータの名前を読み取れません"},
        {"Can't parse parameter value:", "パラメータの値を読み取れません"},
        {"Parse error in component name", "部分（BEGIN/END）の名前を読み取れません"},
    }};
    for (const Known& k : kKnown) {
        if (line.substr(0, k.english.size()) == k.english) {
            return std::string(k.japanese) + quoted(line.substr(k.english.size())) + "。";
        }
    }
    return std::string(line);
}

}  // namespace

RefusalText refusalText(std::string_view refusal) {
    RefusalText out;
    const auto add = [](std::string& to, std::string_view line) {
        if (!to.empty()) to += '\n';
        to += line;
    };
    std::size_t start = 0;
    while (start <= refusal.size()) {
        std::size_t end = refusal.find('\n', start);
        if (end == std::string_view::npos) end = refusal.size();
        std::string_view line = refusal.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) {
            if (isAscii(line)) {
                add(out.detail, inJapanese(line));
            } else {
                add(out.message, line);
            }
        }
        start = end + 1;
    }
    return out;
}

}  // namespace diary::ical
