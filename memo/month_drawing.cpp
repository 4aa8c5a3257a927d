#include "memo/month_drawing.h"

#include <string>
#include <string_view>

#include "memo/small_calendar.h"
#include "text/cp932.h"

namespace diary::memo {

week::DrawList monthGridOps() {
    week::DrawList ops;
    ops.push_back(week::boxOp(360, 710, 6000, 4800, kBlack, kWhite, 3));
    for (int i = 0; i <= 14; ++i)
        ops.push_back(week::lineOp(360, 980 + 250 * i, 6000, 980 + 250 * i));
    for (int x : {700, 3200, 3600}) ops.push_back(week::lineOp(x, 710, x, 4800));
    return ops;
}

week::DrawList smallCalendarOps(int year, int month, const std::vector<int>& holidayDays,
                                double cellWidth, double lineStep) {
    week::DrawList ops;
    double lineTop = 30;
    int column = 1;
    for (const CalendarStep& step : smallCalendarSteps(year, month, holidayDays)) {
        if (step.kind == CalendarStep::Kind::Tab) {
            column = step.column;
            continue;
        }
        const std::string_view text = step.text;
        for (std::size_t i = 0; i < text.size();) {
            const std::string ch = cp932::leftChars(text.substr(i), 1);
            if (ch.empty()) break;
            if (ch != " ") {
                ops.push_back(week::textOp((column - 1) * cellWidth, lineTop, 0, ch,
                                           step.red ? kBrightRed : kBlack));
            }
            column += cp932::encode(ch).size() == 2 ? 2 : 1;
            i += ch.size();
        }
        if (step.endLine) {
            lineTop += lineStep;
            column = 1;
        }
    }
    return ops;
}

}  // namespace diary::memo
