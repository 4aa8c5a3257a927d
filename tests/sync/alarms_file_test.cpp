// The alarms file the sync writes for the reminders: what is written reads back, and a
// damaged line costs only itself.
#include "sync/alarms_file.h"

#include <gtest/gtest.h>

#include "support/dates_errors.h"

namespace diary::testing {
namespace {

TEST(AlarmsFile, WhatIsWrittenReadsBackAndADamagedLineIsLeftOut) {
    // 58 bytes of value 1, which the file holds as 116 hex digits, "01" for each byte.
    const std::string record(58, '\x01');
    const std::vector<sync::Alarm> alarms{{ymd(2026, 5, 12), record, 30},
                                          {ymd(2026, 5, 12), record, 0}};
    const std::string text = encodeAlarms(alarms);
    EXPECT_EQ(text.substr(0, 33), "rukanote-alarms 1\n20260512 010101");
    EXPECT_EQ(sync::decodeAlarms(text), alarms);

    // The first line ends at index 17, and the date and its space take 9 characters more, so the
    // hex starts at index 27.
    const std::string hex = text.substr(text.find('\n') + 10, 116);
    const struct {
        const char* name;
        std::string line;
    } damaged[] = {
        {"no such day", "20260230 " + hex + " 5"},
        {"a record cut short", "20260512 " + hex.substr(2) + " 5"},
        {"no hex", "20260512 " + std::string(116, 'g') + " 5"},
        {"minutes below zero", "20260512 " + hex + " -1"},
        {"a field more", "20260512 " + hex + " 5 6"},
    };
    // The damaged line stands before a good one, so a decoder that stops at the first bad line
    // fails here as well as one that accepts it.
    for (const auto& c : damaged) {
        EXPECT_EQ(
            sync::decodeAlarms("rukanote-alarms 1\n" + c.line + "\n20260512 " + hex + " 15\n"),
            (std::vector<sync::Alarm>{{ymd(2026, 5, 12), record, 15}}))
            << c.name;
    }
    // Without the first line even a well-formed alarm is not read.
    EXPECT_TRUE(sync::decodeAlarms("20260512 " + hex + " 15\n").empty()) << "no first line";
}

}  // namespace
}  // namespace diary::testing
