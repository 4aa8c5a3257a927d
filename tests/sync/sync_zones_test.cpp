#include <gtest/gtest.h>

#include "sync/sync_engine_fixture.h"

// Events of the server in time zones named the Windows way, without a VTIMEZONE, as
// Outlook and Exchange write them: taken by their database zone; an event whose zone is
// still unknown is listed in the sync's report, never dropped in silence.
namespace diary::testing {
namespace {

TEST_F(SyncEngineTest, WindowsZoneNamesAreReadAndAnUnknownZoneIsReported) {
    syncNow();
    const auto inZone = [](const char* uid, const char* tzid, const char* summary) {
        return std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:") + uid +
               "\r\nDTSTART;TZID=" + tzid + ":20260512T090000\r\nDTEND;TZID=" + tzid +
               ":20260512T100000\r\nSUMMARY:" + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    };
    server_.add("/cal/a.ics", inZone("a", "Tokyo Standard Time", "東京で"));
    server_.add("/cal/b.ics", inZone("b", "Mars Standard Time", "火星で"));
    const sync::SyncReport report = syncNow();
    EXPECT_EQ(weekRecords(),
              std::vector{entryOf(kMonday, 2, 9, 0, 10, 0, 0.0f, "東京で").encode()});
    ASSERT_EQ(report.unreadable.size(), 1u);
    EXPECT_NE(report.unreadable[0].find("火星で"), std::string::npos) << report.unreadable[0];
    EXPECT_NE(report.unreadable[0].find("Mars Standard Time"), std::string::npos);
    EXPECT_TRUE(server_.resources.count("/cal/b.ics")) << "the server's event was touched";
}

}  // namespace
}  // namespace diary::testing
