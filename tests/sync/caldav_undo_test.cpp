#include <QObject>

#include "store/diary_store.h"
#include "store/qt_undo_history.h"
#include "support_qt/qt_app.h"
#include "sync/caldav_server_fixture.h"
#include "sync/change_journal.h"
#include "week/entry_drag.h"

// Undo against real servers: a step of the history taken back is sent as the change it is.
// The phone's event that the diary deleted and synced comes back with its UID, its address
// and all the diary cannot show when the delete is undone; an undone change of its text
// and an undone move to another day keep it the same event.
namespace diary::testing {
namespace {

class UndoRounds : public CalDavServerTest, public ::testing::WithParamInterface<Server> {};

QString phoneEvent(const std::string& day) {
    return QString::fromStdString(
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//phone//test//EN\r\nBEGIN:VEVENT\r\n"
        "UID:dentist-1\r\nDTSTAMP:20260501T000000Z\r\nDTSTART:" +
        day + "T100000\r\nDTEND:" + day +
        "T110000\r\nSUMMARY:歯医者\r\nLOCATION:駅前クリニック\r\nDESCRIPTION:保険証を持参\r\n"
        "X-PHONE-ONLY:kept\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
}

TEST_P(UndoRounds, AnUndoneDeleteChangeOrMoveIsTheSameEventOnTheServer) {
    startServer(GetParam());
    fs::create_directories(home());
    setUpAccount();
    // A diary entry beside the phone's, so that the week's file holds more than one record.
    storage::makeWeekFolders(home(), kMonday);
    storage::appendWeekRecord(week(), entryOf(kMonday, 5, 9, 0, 10, 0, 0.0f, "会議"));
    ASSERT_EQ(phone({QStringLiteral("put-raw"), phoneEvent(dayStamp(2, ""))}).status, 0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const Result first = phone({QStringLiteral("raw"), QStringLiteral("dentist-1")});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    const QString href = first.out.section(QLatin1Char('\n'), 0, 0);

    // The program's store, its note of which record became which for the sync, and its
    // history; the writes are the ones the dialogs and the drag make.
    qtApp();
    DiaryStore store(home());
    QObject::connect(&store, &DiaryStore::written,
                     [&](const store::Changes& c) { sync::noteReplacements(home(), c); });
    DiskStepFiles stepFiles(store.files());
    UndoHistory history(stepFiles);
    const auto dentist = [&]() -> std::size_t {
        const auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
        for (std::size_t n = 1; n <= records.size(); ++n) {
            if (records[n - 1].text.starts_with("歯")) return n;
        }
        return 0;
    };
    const auto expectSameEvent = [&](const char* step, const std::string& summary,
                                     const std::string& start) {
        const Result now = phone({QStringLiteral("raw"), QStringLiteral("dentist-1")});
        ASSERT_EQ(now.status, 0) << step << " " << now.err.toStdString();
        EXPECT_EQ(now.out.section(QLatin1Char('\n'), 0, 0), href) << step;
        const std::string ics = now.out.toStdString();
        for (const std::string& kept :
             {"SUMMARY:" + summary, std::string("LOCATION:駅前クリニック"),
              std::string("DESCRIPTION:保険証を持参"), std::string("X-PHONE-ONLY:kept"),
              "DTSTART:" + start})
            EXPECT_NE(ics.find(kept), std::string::npos) << step << ": " << kept << "\n" << ics;
    };
    const std::string start = dayStamp(2, "T100000");

    struct {
        const char* name;
        std::function<store::Change(std::size_t n, const storage::ScheduleRecord& r)> write;
        bool gone;  // the step takes the event off the server
        std::string summary, start;
    } steps[] = {
        {"delete",
         [&](std::size_t n, const auto&) { return store.files().removeEntry(kMonday, n); }, true,
         "", ""},
        {"change of the text",
         [&](std::size_t n, storage::ScheduleRecord r) {
             r.text = "歯科";
             return store.files().replaceEntry(kMonday, n, r);
         },
         false, "歯科", start},
        {"move to Thursday",
         [&](std::size_t n, const storage::ScheduleRecord& r) {
             storage::ScheduleRecord to = entryOf(kMonday, 4, 14, 0, 15, 0, r.color, r.text);
             return store.files().replaceRecord(store::FileKind::Week, kMonday, n,
                                                week::movedRecordBytes(r.encode(), to));
         },
         false, "歯医者", dayStamp(4, "T140000")},
    };
    for (const auto& s : steps) {
        const std::size_t n = dentist();
        ASSERT_NE(n, 0u) << s.name;
        const auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
        history.record(QString::fromUtf8(s.name), store::Changes{s.write(n, records[n - 1])});
        ASSERT_NO_FATAL_FAILURE(expectSynced());
        if (s.gone) {
            EXPECT_NE(phone({QStringLiteral("raw"), QStringLiteral("dentist-1")}).status, 0)
                << s.name;
        } else {
            expectSameEvent(s.name, s.summary, s.start);
        }
        ASSERT_EQ(history.undo(), std::nullopt) << s.name;
        ASSERT_NO_FATAL_FAILURE(expectSynced());
        expectSameEvent(s.name, "歯医者", start);
        expectAgree(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, UndoRounds, ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const ::testing::TestParamInfo<Server>& server) {
                             return std::string(server.param == Server::Radicale ? "Radicale"
                                                                                 : "Xandikos");
                         });

}  // namespace
}  // namespace diary::testing
