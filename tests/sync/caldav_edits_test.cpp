/*
 * Runs the sync between a diary home and a real CalDAV server and checks both sides after edits.
 * The tests share one course: start the server, make the home, set up the account, put something
 * on one side and sync, then edit on either side, sync again and compare. `phone(...)` acts as the
 * other client of the calendar, and the diary side is edited through the storage and entry
 * functions. The first sync matters, since it gives both sides a common state that the later edits
 * change.
 */
#include "entry/entry_edit.h"
#include "storage/memo_file.h"
#include "sync/caldav_server_fixture.h"
#include "sync/change_journal.h"
#include "sync/qt_sync_account.h"

// Edits of the diary against real servers: an entry changed in the change dialog stays the
// phone's event with everything the diary cannot show, texts and memos reach the phone as
// edited, changes on both sides merge; and a switch to another calendar of the account.
namespace diary::testing {
namespace {

// Each TEST_P of this class runs once for each server named in INSTANTIATE_TEST_SUITE_P below.
class Edits : public CalDavServerTest, public ::testing::WithParamInterface<Server> {};

// An event from 22:00 to 23:00 Tokyo time on `day` (yyyymmdd), with an alarm, an attendee, a place
// and an unknown property, so that a sync which rebuilds the event from the diary's record alone
// is noticed.
QString tokyoEvent(const std::string& day) {
    return QString::fromStdString(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//test//EN\r\nBEGIN:VEVENT\r\n"
        "UID:dentist-1\r\nDTSTAMP:20260501T000000Z\r\n"
        "DTSTART;TZID=Asia/Tokyo:" +
        day +
        "T220000\r\n"
        "DTEND;TZID=Asia/Tokyo:" +
        day +
        "T230000\r\n"
        "SUMMARY:歯医者\r\nLOCATION:駅前クリニック\r\nDESCRIPTION:保険証を持参\r\n"
        "ATTENDEE;CN=Aki:mailto:aki@example.test\r\nX-PHONE-ONLY:kept\r\n"
        "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:歯医者\r\nTRIGGER:-PT30M\r\nEND:VALARM\r\n"
        "END:VEVENT\r\nEND:VCALENDAR\r\n");
}

TEST_P(Edits, AChangeOfTextAndTimesInTheChangeDialogKeepsTheEventItsAddressAndAllItCannotShow) {
    startServer(GetParam());
    fs::create_directories(home());
    setUpAccount();
    // 22:00 in Tokyo is 13:00 here (UTC).
    const std::string day = dayStamp(2, "");
    ASSERT_EQ(phone({QStringLiteral("put-raw"), tokyoEvent(day)}).status, 0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const Result before = phone({QStringLiteral("raw"), QStringLiteral("dentist-1")});
    ASSERT_EQ(before.status, 0) << before.err.toStdString();
    // The first line of the "raw" answer is the event's address; the calendar text follows it. The
    // same address after the edit shows that the event was updated in place and not deleted and
    // made anew.
    const QString href = before.out.section(QLatin1Char('\n'), 0, 0);
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    // Comparing the encoded bytes checks the whole record at once: day, times, colour and text.
    ASSERT_EQ(records[0].encode(), entryOf(kMonday, 2, 13, 0, 14, 0, 0.0f, "歯医者").encode());

    // 歯医者 13:00-14:00 becomes 歯科 10:00-11:00, as the change dialog writes it.
    PickedEntry pick{kMonday,
                     static_cast<double>(records[0].x),
                     static_cast<double>(records[0].y1),
                     records[0].y2,
                     1,
                     records[0].color,
                     records[0].text};
    store::DiaryFiles files(home());
    // The listener passes each change to the sync's journal. It has to be set before
    // changeEntry(), or this edit would not be noted there.
    files.setListener([&](const store::Changes& c) { sync::noteReplacements(home(), c); });
    entry::changeEntry(files, pick, {"10", "0", "11", "0", 0.0f, "歯科"});
    ASSERT_NO_FATAL_FAILURE(expectSynced());

    const Result after = phone({QStringLiteral("raw"), QStringLiteral("dentist-1")});
    ASSERT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_EQ(after.out.section(QLatin1Char('\n'), 0, 0), href);
    const std::string ics = after.out.toStdString();
    // 10:00-11:00 UTC has to come back as 19:00-20:00 with TZID=Asia/Tokyo: the times change, but
    // the event keeps its own time zone.
    for (const std::string& kept :
         {std::string("UID:dentist-1"), std::string("SUMMARY:歯科"),
          std::string("LOCATION:駅前クリニック"), std::string("DESCRIPTION:保険証を持参"),
          std::string("mailto:aki@example.test"), std::string("X-PHONE-ONLY:kept"),
          std::string("TRIGGER:-PT30M"), "DTSTART;TZID=Asia/Tokyo:" + day + "T190000",
          "DTEND;TZID=Asia/Tokyo:" + day + "T200000"})
        EXPECT_NE(ics.find(kept), std::string::npos) << kept << "\n" << ics;
    expectAgree(1);
}

TEST_P(Edits, ATextTheDiaryHoldsInPartIsEditedOnTheServerAsTheUserEditedIt) {
    startServer(GetParam());
    fs::create_directories(home());
    setUpAccount();
    // Emoji and Hangul have no place in code page 932, so the diary's record cannot hold this
    // summary whole.
    const QString summary = QStringLiteral("🎉𠮷野家①♥髙橋한국어");
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("p1"),
                     QString::fromStdString(dayStamp(3, "T100000")),
                     QString::fromStdString(dayStamp(3, "T110000")), summary})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    // Trailing padding is cut first, so that the "!" follows the text directly. The record is then
    // replaced without a listener, so this test notes nothing in the journal itself.
    records[0].text = cp932::trimRight(records[0].text) + "!";
    storage::replaceWeekRecord(week(), 1, records[0]);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const Result after = phone({QStringLiteral("raw"), QStringLiteral("p1")});
    // The full summary plus "!" is expected: only the user's addition may reach the server, not
    // the diary's reduced form of the other characters.
    EXPECT_TRUE(after.out.contains(QStringLiteral("SUMMARY:") + summary + QStringLiteral("!")))
        << after.out.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("DESCRIPTION:from the phone")));
}

TEST_P(Edits, TheDiarysTextAndThePhonesPlaceChangedAtOnceAreMergedIntoOneEvent) {
    startServer(GetParam());
    fs::create_directories(home());
    setUpAccount();
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("p1"),
                     QString::fromStdString(dayStamp(4, "T100000")),
                     QString::fromStdString(dayStamp(4, "T110000")), QStringLiteral("打合せ")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    records[0].text = "打合せ（会議室Ａ）";
    // Neither side has synced since its change, so the next sync finds both at once, in different
    // fields of the same event.
    storage::replaceWeekRecord(week(), 1, records[0]);
    ASSERT_EQ(phone({QStringLiteral("set"), QStringLiteral("p1"), QStringLiteral("LOCATION"),
                     QStringLiteral("本社")})
                  .status,
              0);
    const Result r = sync();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The message says that both versions were kept. Its absence, with one event holding both
    // changes, tells a merge from a conflict copy.
    EXPECT_FALSE(r.err.contains(QStringLiteral("両方を残しました"))) << r.err.toStdString();
    const Result after = phone({QStringLiteral("raw"), QStringLiteral("p1")});
    EXPECT_TRUE(after.out.contains(QStringLiteral("SUMMARY:打合せ（会議室Ａ）")))
        << after.out.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("LOCATION:本社"))) << after.out.toStdString();
    expectAgree(1);
}

TEST_P(Edits, AMemoChangedOnOneDayOfAnEventOfSeveralDaysIsThatDayAloneOnThePhone) {
    startServer(GetParam());
    fs::create_directories(home());
    setUpAccount();
    // The end date of an all-day event is exclusive: from day 1 to day 4 means Monday, Tuesday and
    // Wednesday, hence three memos in the diary.
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("trip"),
                     QString::fromStdString(dayStamp(1, "")),
                     QString::fromStdString(dayStamp(4, "")), QStringLiteral("旅行")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const Date tuesday = addDays(kMonday, 1);
    const auto file = storage::memoFilePath(home(), yearOf(tuesday), monthOf(tuesday));
    const auto records = storage::readMemos(file);
    // Memo records are numbered from 1, which leaves 0 free to mean that Tuesday has no memo.
    std::size_t n = 0;
    for (std::size_t i = 1; i <= records.size(); ++i) {
        if (records[i - 1].day == static_cast<int>(dayOf(tuesday))) n = i;
    }
    ASSERT_NE(n, 0u);
    storage::rewriteMemo(file, n, {static_cast<std::int16_t>(dayOf(tuesday)), "旅行（二日目）"});
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(3);  // three events of one day each on the phone, as the diary's three memos
}

TEST_P(Edits, AMemoChangedOnThePhoneIsChangedInTheDiaryAndStays) {
    startServer(GetParam());
    fs::create_directories(home());
    setUpAccount();
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("memo"),
                     QString::fromStdString(dayStamp(5, "")),
                     QString::fromStdString(dayStamp(6, "")), QStringLiteral("買い物")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(1);
    ASSERT_EQ(phone({QStringLiteral("set"), QStringLiteral("memo"), QStringLiteral("SUMMARY"),
                     QStringLiteral("買い物と銀行")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(1);
    EXPECT_NE(diaryView().at(0).find("買い物と銀行"), std::string::npos);
    // A further sync with no new edit must not bring the old text back or add a second memo.
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(1);
}

// Written with TEST_F on the base fixture, so it runs once, against Radicale alone.
TEST_F(CalDavServerTest, SwitchingToAnotherCalendarFromTheCommandLineNeedsTheUsersChoice) {
    startServer(Server::Radicale);
    fs::create_directories(home());
    addEntries(home(), kMonday, {entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "最初")});
    setUpAccount();
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const QString second = makeCalendar(QStringLiteral("second"));
    ASSERT_FALSE(second.isEmpty());
    const Result asked =
        rukanote({QStringLiteral("--sync-account"), second, kUser}, kPassword.toUtf8() + "\n");
    // Without --leave-old the command ends with status 2, names the option in its message and
    // leaves the stored account as it was.
    EXPECT_EQ(asked.status, 2);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("--leave-old"))) << asked.err.toStdString();
    EXPECT_EQ(sync::loadAccount(home())->calendar.toString(), calendar_);  // unchanged
    const Result left =
        rukanote({QStringLiteral("--sync-account"), second, kUser, QStringLiteral("--leave-old")},
                 kPassword.toUtf8() + "\n");
    ASSERT_EQ(left.status, 0) << left.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    // The entry synced with the first calendar leaves the diary and is not carried into the second
    // one.
    EXPECT_TRUE(diaryView().empty());
    // Moved to the new calendar before phoneView(), so that the check looks at that one and not at
    // the calendar left behind.
    calendar_ = second;
    EXPECT_TRUE(phoneView().empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, Edits, ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const ::testing::TestParamInfo<Server>& server) {
                             // gtest needs a different name for each value, so a third server
                             // needs its own case here.
                             return std::string(server.param == Server::Radicale ? "Radicale"
                                                                                 : "Xandikos");
                         });

}  // namespace
}  // namespace diary::testing
