#include <QThread>
#include <csignal>
#include <cstdlib>
#include <set>

#include "sync/caldav_server_fixture.h"

// Syncs killed at any moment while the diary and the phone both keep changing: the sync
// after the last kill leaves both sides equal, with nothing lost and nothing doubled.
namespace diary::testing {
namespace {

class Kills : public CalDavServerTest, public ::testing::WithParamInterface<Server> {
  protected:
    // The phone as one process that takes its commands a line at a time (tab-separated),
    // so that the rounds do not wait for a new client each.
    void startPhone() {
        phone_.setProcessEnvironment(env());
        phone_.start(kPython,
                     {script("phone.py"), calendar_, kUser, kPassword, QStringLiteral("session")});
        ASSERT_TRUE(phone_.waitForStarted());
    }
    void onPhone(const QStringList& command) {
        phone_.write((command.join(QLatin1Char('\t')) + QLatin1Char('\n')).toUtf8());
        while (!phone_.canReadLine()) ASSERT_TRUE(phone_.waitForReadyRead(30000));
        const QString answer = QString::fromUtf8(phone_.readLine()).trimmed();
        ASSERT_EQ(answer, QStringLiteral("ok")) << command.join(' ').toStdString();
    }
    void TearDown() override {
        phone_.closeWriteChannel();
        phone_.waitForFinished(5000);
        CalDavServerTest::TearDown();
    }

    // Removes the diary's entry with this text.
    void eraseInDiary(const std::string& text) {
        const auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
        for (std::size_t n = records.size(); n >= 1; --n) {
            if (cp932::trimRight(records[n - 1].text) == text) {
                storage::deleteWeekRecord(week(), n);
                return;
            }
        }
        FAIL() << "no entry " << text;
    }
    void renameInDiary(const std::string& from, const std::string& to, int hour) {
        const auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
        for (std::size_t n = 1; n <= records.size(); ++n) {
            if (cp932::trimRight(records[n - 1].text) != from) continue;
            auto r = records[n - 1];
            r.text = to;
            r.y1 = static_cast<std::int16_t>(week::yOfTime(hour, 0));
            r.y2 = static_cast<std::int16_t>(week::yOfTime(hour, 30));
            storage::replaceWeekRecord(week(), n, r);
            return;
        }
        FAIL() << "no entry " << from;
    }

    std::multiset<std::string> diaryTexts() const {
        std::multiset<std::string> out;
        for (const sync::LocalItem& item : sync::diaryItems(home()))
            out.insert(cp932::trimRight(storage::ScheduleRecord::decode(item.bytes).text));
        return out;
    }

    QProcess phone_;
};

TEST_P(Kills, SyncsKilledWhileBothSidesChangeEndWithBothSidesEqualNothingLostOrDoubled) {
    // RUKANOTE_SYNC_KILLS sets how many syncs are killed (50 unless given).
    const char* given = std::getenv("RUKANOTE_SYNC_KILLS");
    const int rounds = given ? std::atoi(given) : 50;
    startServer(GetParam());
    fs::create_directories(home());
    std::set<std::string> expected;
    std::vector<std::string> diaryMade, phoneMade;
    for (int i = 0; i < 6; ++i) {
        const std::string text = "机" + std::to_string(i);
        addEntries(home(), kMonday, {entryOf(kMonday, 1 + i, 9, 0, 10, 0, 0.0f, text)});
        expected.insert(text);
        diaryMade.push_back(text);
    }
    setUpAccount();
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    ASSERT_NO_FATAL_FAILURE(startPhone());
    // Each request waits a little at the proxy, so that the kills fall inside the syncs.
    startProxy(0.02, -1);
    int killed = 0;
    for (int i = 0; i < rounds; ++i) {
        SCOPED_TRACE(i);
        // The diary adds one, and now and then deletes or changes one of its own.
        const std::string mine = "机" + std::to_string(100 + i);
        addEntries(home(), kMonday,
                   {entryOf(kMonday, 1 + i % 7, 8 + i % 12, 0, 8 + i % 12, 30, 0.0f, mine)});
        expected.insert(mine);
        diaryMade.push_back(mine);
        // Most often the entry of the round before, whose upload the kill may have cut.
        const std::size_t previous = diaryMade.size() - 2;
        const auto pick = [&](int k) {
            return i % 2 ? previous : static_cast<std::size_t>(k) % diaryMade.size();
        };
        if (i % 3 == 1) {
            const std::string gone = diaryMade[pick(i)];
            ASSERT_NO_FATAL_FAILURE(eraseInDiary(gone));
            expected.erase(gone);
            std::erase(diaryMade, gone);
        } else if (i % 3 == 2) {
            std::string& from = diaryMade[pick(i * 7)];
            const std::string to = from + "改";
            ASSERT_NO_FATAL_FAILURE(renameInDiary(from, to, 8 + (i * 5) % 12));
            expected.erase(from);
            expected.insert(to);
            from = to;
        }
        // The phone adds one, and now and then deletes or changes one of its own.
        const std::string theirs = "電話" + std::to_string(i);
        ASSERT_NO_FATAL_FAILURE(
            onPhone({QStringLiteral("add"), QStringLiteral("p%1").arg(i),
                     QString::fromStdString(dayStamp(1 + (i + 3) % 7, "T200000")),
                     QString::fromStdString(dayStamp(1 + (i + 3) % 7, "T203000")),
                     QString::fromStdString(theirs)}));
        expected.insert(theirs);
        phoneMade.push_back(theirs);
        if (i % 4 == 3) {
            const std::string gone = phoneMade[static_cast<std::size_t>(i) % phoneMade.size()];
            ASSERT_NO_FATAL_FAILURE(
                onPhone({QStringLiteral("delete-summary"), QString::fromStdString(gone)}));
            expected.erase(gone);
            std::erase(phoneMade, gone);
        } else if (i % 4 == 1) {
            std::string& from = phoneMade[static_cast<std::size_t>(i * 3) % phoneMade.size()];
            const std::string to = from + "改";
            ASSERT_NO_FATAL_FAILURE(
                onPhone({QStringLiteral("set"), QStringLiteral("SUMMARY-OF"),
                         QString::fromStdString(from), QString::fromStdString(to)}));
            expected.erase(from);
            expected.insert(to);
            from = to;
        }
        // A sync, killed at a moment that moves through its course from round to round.
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(startSync(p));
        QThread::msleep(static_cast<unsigned long>(60 + (i * 67) % 500));
        if (p.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            ++killed;
        }
        p.waitForFinished();
    }
    startProxy(0, -1);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const std::multiset<std::string> texts = diaryTexts();
    EXPECT_EQ(texts, std::multiset<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(phoneView(), diaryView());
    // Most syncs were killed in their course, not after it.
    EXPECT_GE(killed, rounds * 8 / 10);
    std::printf("%d of %d syncs killed\n", killed, rounds);
}

INSTANTIATE_TEST_SUITE_P(Servers, Kills, ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const ::testing::TestParamInfo<Server>& server) {
                             return std::string(server.param == Server::Radicale ? "Radicale"
                                                                                 : "Xandikos");
                         });

}  // namespace
}  // namespace diary::testing
