// The diary's series through real servers, with python3-caldav as the phone: a series of
// either side is one event with its rule on the other, and one occurrence moved or deleted
// on either side is an exception of it on the other.

#include "ical/series_edit.h"
#include "ical/series_file.h"
#include "series/repeat_rule.h"
#include "sync/caldav_server_fixture.h"

namespace diary::testing {
namespace {

// Starts the server and makes the home for each test, but leaves the account to the test: one
// writes its series before setUpAccount(), the other sets up the account first.
class SeriesRound : public CalDavServerTest, public ::testing::WithParamInterface<Server> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startServer(GetParam()));
        fs::create_directories(home());
    }

    series::SeriesSet diarySeries() const { return series::loadSeries(home()); }

    // A change of the diary's series as the program makes it.
    void commit(const series::SeriesWrite& write) {
        store::DiaryFiles files(home());
        // series::commit() works out the changes against the series as stored now, and the
        // callback puts each resulting record change into the diary's files. diarySeries() is
        // therefore read anew for every commit.
        series::commit(home(), diarySeries(), write,
                       [&](const series::RecordChange& c) { return applyToFiles(files, c); });
    }

    // "yyyymmdd hh:mm-hh:mm text" of each entry of the `weeks` weeks from kMonday.
    std::vector<std::string> entries(int weeks) const {
        std::vector<std::string> out;
        for (int w = 0; w < weeks; ++w) {
            const Date monday = addDays(kMonday, 7 * w);
            // A week without a file counts as a week without entries, so `weeks` may reach past
            // the end of a series.
            for (const auto& r : storage::readWeek(storage::weekFilePath(home(), monday),
                                                   storage::IfMissing::ReadEmpty)) {
                const auto a = week::timeOfY(r.y1), b = week::timeOfY(r.y2);
                char text[64];
                std::snprintf(text, sizeof text, "%s %02d:%02d-%02d:%02d ",
                              compactDateText(fromOleDate(r.date)).c_str(), a.hour, a.minute,
                              b.hour, b.minute);
                out.push_back(text + cp932::trimRight(r.text));
            }
        }
        // Date and time lead each line in fixed width, so sorting the texts puts them in order of
        // time, whatever their order in the file.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Weeks count from 0 and days from 1: day(1, 2) is 7 + 2 - 1 = 8 days after kMonday, the
    // Tuesday of the second week.
    std::string day(int week, int d) const {
        return compactDateText(addDays(kMonday, 7 * week + d - 1));
    }

    // The phone's copy of the event, unfolded.
    std::string onPhone(const QString& uid) {
        const Result r = phone({QStringLiteral("raw"), uid});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        std::string text = r.out.toStdString();
        // iCalendar breaks long lines and starts the rest with a space, which could split a text
        // that a test looks for. The CRLF form goes first: taking out "\n " alone would leave a
        // stray "\r" in the line.
        for (std::size_t fold; (fold = text.find("\r\n ")) != std::string::npos;)
            text.erase(fold, 3);
        for (std::size_t fold; (fold = text.find("\n ")) != std::string::npos;) text.erase(fold, 2);
        return text;
    }
    // Counts what phoneView() lists, where an occurrence moved by itself stands beside its series:
    // one series with one moved occurrence gives 2.
    std::size_t phoneEvents() { return phoneView().size(); }
};

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Takes a diary series to the phone, brings one moved and one deleted occurrence back, and then
// renames the series in the diary to see that both exceptions outlive the change.
TEST_P(SeriesRound, ADiarySeriesIsOneEventOnThePhoneAndThePhonesExceptionsComeBack) {
    series::Series s;
    s.uid = "teirei@rukanote";
    s.start = kMonday;
    // Four Mondays: days 0, 7, 14 and 21 from kMonday, all within the 40 days given to addSeries()
    // below.
    s.rule = series::ruleText({series::Repeat::Weekly, {series::RepeatEnd::Kind::Count, {}, 4}},
                              kMonday, true);
    s.entry = {static_cast<std::int16_t>(week::yOfTime(10, 0)),
               static_cast<std::int16_t>(week::yOfTime(11, 0)), 0, "定例"};
    commit(series::addSeries({}, s, addDays(kMonday, 40)));
    setUpAccount();
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    std::string ics = onPhone(QString::fromStdString(s.uid));
    EXPECT_TRUE(has(ics, "RRULE:FREQ=WEEKLY;COUNT=4")) << ics;
    EXPECT_EQ(phoneEvents(), 1u);

    // The phone moves the second occurrence to Tuesday 15:00 and deletes the third.
    ASSERT_EQ(phone({QStringLiteral("move"), QString::fromStdString(s.uid),
                     QString::fromStdString(day(1, 1) + "T100000"),
                     QString::fromStdString(day(1, 2) + "T150000"),
                     QString::fromStdString(day(1, 2) + "T160000")})
                  .status,
              0);
    ASSERT_EQ(phone({QStringLiteral("exdate"), QString::fromStdString(s.uid),
                     QString::fromStdString(day(2, 1) + "T100000")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    // Day 7 now shows as day 8 at 15:00, day 14 is gone and day 21 is untouched. Five weeks are
    // read, one more than the series fills, so that an occurrence too many would show.
    EXPECT_EQ(entries(5), (std::vector<std::string>{day(0, 1) + " 10:00-11:00 定例",
                                                    day(1, 2) + " 15:00-16:00 定例",
                                                    day(3, 1) + " 10:00-11:00 定例"}));
    const series::SeriesSet set = diarySeries();
    ASSERT_EQ(set.series.size(), 1u);
    // Exceptions are found by the date the rule gives, not by where the occurrence went: the moved
    // one is looked up under day 7, though it now lies on day 8.
    EXPECT_TRUE(set.series[0].excluded(addDays(kMonday, 14)));
    EXPECT_TRUE(set.series[0].exceptionOf(addDays(kMonday, 7)));

    // The diary renames the series: the phone sees one changed series, its moved and deleted
    // occurrences as they were.
    series::EntryValues renamed = s.entry;
    // Only the text differs from the series' own values, so the rename has no reason to touch the
    // times of any occurrence.
    renamed.text = "定例会";
    commit(
        series::changeOccurrence(diarySeries(), s.uid, kMonday, series::Scope::All, renamed, {}));
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    ics = onPhone(QString::fromStdString(s.uid));
    EXPECT_TRUE(has(ics, "SUMMARY:定例会")) << ics;
    EXPECT_TRUE(has(ics, "RRULE:FREQ=WEEKLY;COUNT=4")) << ics;
    // EXDATE and RECURRENCE-ID both name the original 10:00 start. The rule still says COUNT=4, as
    // exceptions do not shorten it.
    EXPECT_TRUE(has(ics, "EXDATE:" + day(2, 1) + "T100000")) << ics;
    EXPECT_TRUE(has(ics, "RECURRENCE-ID:" + day(1, 1) + "T100000")) << ics;
    EXPECT_EQ(phoneEvents(), 2u);  // the series and its moved occurrence

    // Converged: one more sync writes nothing.
    const auto files = dataFiles(home());
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    EXPECT_EQ(dataFiles(home()), files);
}

TEST_P(SeriesRound, APhoneSeriesBecomesADiarySeriesAndTheDiarysExceptionsGoBack) {
    setUpAccount();
    // Three Tuesdays, days 1, 8 and 15 from kMonday, made by the phone under the uid "gomi", which
    // the diary keeps as the uid of its series.
    ASSERT_EQ(phone({QStringLiteral("add-series"), QStringLiteral("gomi"),
                     QString::fromStdString(day(0, 2) + "T083000"),
                     QString::fromStdString(day(0, 2) + "T090000"), QStringLiteral("ゴミの日"),
                     QStringLiteral("FREQ=WEEKLY;COUNT=3")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    EXPECT_EQ(entries(4), (std::vector<std::string>{day(0, 2) + " 08:30-09:00 ゴミの日",
                                                    day(1, 2) + " 08:30-09:00 ゴミの日",
                                                    day(2, 2) + " 08:30-09:00 ゴミの日"}));
    ASSERT_TRUE(diarySeries().find("gomi"));
    EXPECT_EQ(phoneEvents(), 1u);

    // The diary moves the second occurrence to 9:00 by itself and deletes the third.
    series::EntryValues later = diarySeries().find("gomi")->entry;
    later.y1 = static_cast<std::int16_t>(week::yOfTime(9, 0));
    later.y2 = static_cast<std::int16_t>(week::yOfTime(9, 30));
    // Occurrences are named by their date under the rule: day 8 is the second Tuesday and day 15
    // the third. ThisOnly leaves the rest of the series alone.
    commit(series::changeOccurrence(diarySeries(), "gomi", addDays(kMonday, 8),
                                    series::Scope::ThisOnly, later, {}));
    commit(series::deleteOccurrence(diarySeries(), "gomi", addDays(kMonday, 15),
                                    series::Scope::ThisOnly));
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const std::string ics = onPhone(QStringLiteral("gomi"));
    // The exception is tied to the original 08:30 start by RECURRENCE-ID, while its DTSTART
    // carries the new 09:00.
    EXPECT_TRUE(has(ics, "RECURRENCE-ID:" + day(1, 2) + "T083000")) << ics;
    EXPECT_TRUE(has(ics, "DTSTART:" + day(1, 2) + "T090000")) << ics;
    EXPECT_TRUE(has(ics, "EXDATE:" + day(2, 2) + "T083000")) << ics;
    // Neither property was written by the diary, so finding them shows that the phone's event was
    // edited and not replaced.
    EXPECT_TRUE(has(ics, "X-PHONE-ONLY:kept")) << ics;
    EXPECT_TRUE(has(ics, "DESCRIPTION:from the phone")) << ics;
    const auto shown = phoneView();
    // Two lines for a rule with COUNT=3: the first Tuesday as made, the second at its new time,
    // and the third taken out by EXDATE.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         day(0, 2) + "T083000 " + day(0, 2) + "T090000 ゴミの日 black",
                         day(1, 2) + "T090000 " + day(1, 2) + "T093000 ゴミの日 black"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, SeriesRound,
                         ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const ::testing::TestParamInfo<Server>& server) {
                             // These names become part of the test names, so each server needs a
                             // different one, made of letters, digits and underscores.
                             return std::string(server.param == Server::Radicale ? "Radicale"
                                                                                 : "Xandikos");
                         });

}  // namespace
}  // namespace diary::testing
