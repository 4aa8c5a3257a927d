#include "ical/refusal_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace diary::ical {
namespace {

struct Case {
    const char* name;
    const char* refusal;
    RefusalText expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RefusalTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RefusalTextTest, TheLibrarysEnglishLinesGoToTheDetailInJapaneseWords) {
    EXPECT_EQ(refusalText(GetParam().refusal), GetParam().expected);
}

// The library's reports as libical 3 words them (its X-LIC-ERROR lines).
const Case kCases[] = {
    {"JapaneseAlone_NoDetail",
     "iCalendar形式のファイルではありません。",
     {"iCalendar形式のファイルではありません。", ""}},
    {"ValueOfAProperty",
     "予定「会議」に読み取れない行があります。\nCan't parse as DATE-TIME value in DTSTART "
     "property. Removing entire property: 2026xx13",
     {"予定「会議」に読み取れない行があります。",
      "DTSTART の値を DATE-TIME として読み取れません（2026xx13）。"}},
    {"ValueOfAProperty_NothingQuoted",
     "予定「会議」に読み取れない行があります。\nCan't parse as RECUR value in RRULE property. "
     "Removing entire property:",
     {"予定「会議」に読み取れない行があります。", "RRULE の値を RECUR として読み取れません。"}},
    {"NoValue",
     "予定「会議」に読み取れない行があります。\nNo value for DTEND property. Removing entire "
     "property:",
     {"予定「会議」に読み取れない行があります。", "DTEND に値がありません。"}},
    {"PropertyName",
     "予定「会議」に読み取れない行があります。\nParse error in property name: X Y",
     {"予定「会議」に読み取れない行があります。", "項目名を読み取れません（X Y）。"}},
    {"LineWithoutName",
     "予定「」に読み取れない行があります。\nGot a data line, but could not find a property name "
     "or component begin tag: ;FOO",
     {"予定「」に読み取れない行があります。", "項目名のない行です（;FOO）。"}},
    // A report not known here stays as the library gave it, but still apart.
    {"UnknownReport_KeptApartAsItIs",
     "予定「会議」に読み取れない行があります。\nSomething new went wrong",
     {"予定「会議」に読み取れない行があります。", "Something new went wrong"}},
    {"ASummaryInAsciiStaysInItsJapaneseLine",
     "予定「Team sync」に読み取れない行があります。\r\nParse error in property name: X Y\n",
     {"予定「Team sync」に読み取れない行があります。", "項目名を読み取れません（X Y）。"}},
    {"SeveralLinesOfEach",
     "一行目。\nParse error in property name: A B\n二行目。\nNo value for DTEND property. "
     "Removing entire property:",
     {"一行目。\n二行目。", "項目名を読み取れません（A B）。\nDTEND に値がありません。"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RefusalTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace diary::ical
