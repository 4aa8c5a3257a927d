#include "printing/pdf_arguments.h"

#include <charconv>

namespace diary::printing {
namespace {

// "YYYY-MM-DD", the year 100..9999 and a day the month has.
std::optional<Date> isoDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {};
    const std::pair<int, int> fields[3] = {{0, 4}, {5, 2}, {8, 2}};
    for (int i = 0; i < 3; ++i) {
        const char* b = text.data() + fields[i].first;
        const char* e = b + fields[i].second;
        auto [end, ec] = std::from_chars(b, e, parts[i]);
        if (ec != std::errc() || end != e) return std::nullopt;
    }
    const Date d{std::chrono::year{parts[0]}, std::chrono::month{static_cast<unsigned>(parts[1])},
                 std::chrono::day{static_cast<unsigned>(parts[2])}};
    if (!d.ok() || parts[0] < 100 || parts[0] > 9999) return std::nullopt;
    return d;
}

std::string paperKeys() {
    std::string keys;
    for (const Paper& p : papers()) keys += (keys.empty() ? "" : "|") + std::string(p.key);
    return keys;
}

}  // namespace

bool isPdfCommandLine(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a == "--pdf") return true;
    return false;
}

std::variant<PdfArguments, std::string> parsePdfArguments(const std::vector<std::string>& args) {
    PdfArguments out;
    std::optional<Date> from, to;
    bool haveFile = false, haveLayout = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--home" || a == "--pdf" || a == "--layout" || a == "--from" ||
                                a == "--to" || a == "--paper";
        if (takesValue && (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0))
            return a + " の後に値がありません。";
        if (a == "--home") {
            ++i;
        } else if (a == "--pdf") {
            out.file = args[++i];
            haveFile = true;
        } else if (a == "--layout") {
            const std::optional<PageLayout> l = layoutNamed(args[++i]);
            if (!l)
                return "--layout " + args[i] +
                       ": week, week-large, week-spread, month, year のどれかを指定してください。";
            out.layout = *l;
            haveLayout = true;
        } else if (a == "--from" || a == "--to") {
            const std::optional<Date> d = isoDate(args[++i]);
            if (!d) return a + " " + args[i] + ": 日付は YYYY-MM-DD の形で指定してください。";
            (a == "--from" ? from : to) = d;
        } else if (a == "--paper") {
            const std::optional<Paper> p = paperNamed(args[++i]);
            if (!p)
                return "--paper " + args[i] + ": " + paperKeys() + " のどれかを指定してください。";
            out.paper = *p;
        } else if (a == "--on-a4") {
            out.refillOnA4 = true;
        } else if (a == "--grey" || a == "--gray") {
            out.grey = true;
        } else if (a == "--no-fit") {
            out.fitTimeRange = false;
        } else {
            return a + ": この引数は使えません。";
        }
    }
    if (!haveFile) return "--pdf の後に書き出すファイルを指定してください。";
    if (!haveLayout) return "--layout を指定してください。";
    if (!from) return "--from を指定してください。";
    out.from = *from;
    out.to = to.value_or(*from);
    if (std::chrono::sys_days{out.to} < std::chrono::sys_days{out.from})
        return "--to の日付が --from より前です。";
    if (plannerPageCount(out.layout, out.from, out.to) > kMostPdfPages)
        return "ページが多すぎます（" + std::to_string(kMostPdfPages) + "ページまで）。";
    return out;
}

}  // namespace diary::printing
