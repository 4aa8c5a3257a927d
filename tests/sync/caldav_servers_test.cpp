#include <sys/stat.h>

#include <QThread>
#include <QUrl>
#include <csignal>
#include <optional>

#include "platform/single_instance.h"
#include "sync/caldav_server_fixture.h"

// The program's sync against real servers, from its command line.
namespace diary::testing {
namespace {

class RoundTrip : public CalDavServerTest, public ::testing::WithParamInterface<Server> {};

TEST_P(RoundTrip, DiaryAndPhoneAgreeExactlyAfterEveryRoundAndThePasswordStaysHidden) {
    startServer(GetParam());
    fs::create_directories(home());
    addEntries(home(), kMonday,
               {entryOf(kMonday, 1, 9, 0, 10, 30, 0.0f, "会議①髙橋"),
                entryOf(kMonday, 2, 13, 0, 14, 0, 4.0f, "歯医者"),
                entryOf(kMonday, 3, 7, 10, 8, 0, 1.0f, "朝の散歩"),
                entryOf(kMonday, 5, 20, 0, 24, 0, 0.0f, "夜まで")});
    addMemo(home(), addDays(kMonday, 3), "買い物");
    setUpAccount();
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(5);

    // The phone adds, changes and deletes.
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("p1"),
                     QString::fromStdString(dayStamp(6, "T100000")),
                     QString::fromStdString(dayStamp(6, "T113000")), QStringLiteral("電話で追加"),
                     QStringLiteral("navy")})
                  .status,
              0);
    ASSERT_EQ(phone({QStringLiteral("delete-summary"), QStringLiteral("朝の散歩")}).status, 0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(5);

    // The diary changes one, deletes one, adds one; the phone changes its own meanwhile.
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    for (std::size_t n = records.size(); n >= 1; --n) {
        const std::string text = cp932::trimRight(records[n - 1].text);
        if (text == "歯医者")
            storage::replaceWeekRecord(week(), n,
                                       entryOf(kMonday, 2, 15, 0, 16, 0, 4.0f, "歯医者"));
        if (text == "夜まで") storage::deleteWeekRecord(week(), n);
    }
    addEntries(home(), kMonday, {entryOf(kMonday, 7, 8, 0, 9, 0, 1.0f, "日曜の予定")});
    ASSERT_EQ(phone({QStringLiteral("set"), QStringLiteral("p1"), QStringLiteral("SUMMARY"),
                     QStringLiteral("電話で変更")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(5);

    // Converged: one more sync writes nothing.
    const auto files = dataFiles(home());
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    EXPECT_EQ(dataFiles(home()), files);

    // The password is in no file of the diary and in nothing the program printed; the
    // file that keeps it without a secret store is outside the diary and the owner's only.
    const std::string secret = kPassword.toStdString();
    for (const auto& f : fs::recursive_directory_iterator(home())) {
        if (!f.is_regular_file()) continue;
        EXPECT_EQ(readFileBytes(f.path()).find(secret), std::string::npos) << f.path();
    }
    for (const Result& r : results_) {
        EXPECT_FALSE(r.out.contains(kPassword) || r.err.contains(kPassword));
    }
    const fs::path config = userHome() / ".config" / "rukanote";
    ASSERT_TRUE(fs::exists(config));
    int files0600 = 0;
    for (const auto& f : fs::directory_iterator(config)) {
        if (readFileBytes(f.path()) != secret) continue;
        EXPECT_EQ(fs::status(f.path()).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        ++files0600;
    }
    EXPECT_EQ(files0600, 1);
    EXPECT_TRUE(results_.front().err.contains(QStringLiteral("あなただけが読めるファイル")));
}

INSTANTIATE_TEST_SUITE_P(Servers, RoundTrip, ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const ::testing::TestParamInfo<Server>& server) {
                             return std::string(server.param == Server::Radicale ? "Radicale"
                                                                                 : "Xandikos");
                         });

class OnEachServer : public CalDavServerTest, public ::testing::WithParamInterface<Server> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startServer(GetParam()));
        fs::create_directories(home());
    }
};

// A token the server does not know (rejected with 403 or 409, or failed on with a 500)
// falls back to the full listing.
TEST_P(OnEachServer, ATokenTheServerRejectsFallsBackToTheFullListing) {
    addEntries(home(), kMonday, {entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "最初")});
    ASSERT_NO_FATAL_FAILURE(setUpAccount());
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    sync::SyncState state = sync::loadState(home());
    ASSERT_FALSE(state.syncToken.empty());
    state.syncToken = GetParam() == Server::Radicale
                          ? "http://radicale.org/ns/sync/0000000000000000000000000000000000000000"
                          : "http://example.invalid/ns/sync/0123456789abcdef";
    sync::saveState(home(), state);
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("p1"),
                     QString::fromStdString(dayStamp(2, "T100000")),
                     QString::fromStdString(dayStamp(2, "T110000")), QStringLiteral("電話")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(2);
}

// A first sync of a calendar of many events fetches them in one calendar-query: the diary
// that starts afresh gets every one of them, as the server has them.
TEST_P(OnEachServer, AFirstSyncOfManyEventsGetsThemAllInOneQuery) {
    std::vector<storage::ScheduleRecord> records;
    for (int i = 0; i < 320; ++i)
        records.push_back(entryOf(kMonday, 1 + i % 7, 6 + i / 21, (i / 7) % 3 * 20, 6 + i / 21,
                                  (i / 7) % 3 * 20 + 10, 0.0f, "予定" + std::to_string(i)));
    addEntries(home(), kMonday, records);
    ASSERT_NO_FATAL_FAILURE(setUpAccount());
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    const std::vector<std::string> phone = phoneView();
    ASSERT_EQ(phone.size(), 320u);
    // The same diary emptied, its sync state gone: everything comes from the server.
    fs::remove_all(home() / "Data");
    fs::remove(sync::stateFilePath(home()));
    const Result r = sync();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("日記へ 320 件"))) << r.out.toStdString();
    EXPECT_EQ(diaryView(), phone);
}

INSTANTIATE_TEST_SUITE_P(Servers, OnEachServer,
                         ::testing::Values(Server::Radicale, Server::Xandikos),
                         [](const ::testing::TestParamInfo<Server>& server) {
                             return std::string(server.param == Server::Radicale ? "Radicale"
                                                                                 : "Xandikos");
                         });

class Failures : public CalDavServerTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startServer(Server::Radicale));
        fs::create_directories(home());
        addEntries(home(), kMonday, {entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "最初")});
        ASSERT_NO_FATAL_FAILURE(setUpAccount());
        ASSERT_NO_FATAL_FAILURE(expectSynced());
    }
    void addDiaryEntries(int n) {
        std::vector<storage::ScheduleRecord> records;
        for (int i = 0; i < n; ++i)
            records.push_back(entryOf(kMonday, 1 + i % 7, 10 + i / 7, 0, 11 + i / 7, 0, 0.0f,
                                      "追加" + std::to_string(i)));
        addEntries(home(), kMonday, records);
    }
};

TEST_F(Failures, AWrongPasswordIsRefusedWithAMessageAndChangesNothing) {
    const Result wrong =
        rukanote({QStringLiteral("--sync-account"), calendar_, kUser}, "not-the-password\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("ログインできません")))
        << wrong.err.toStdString();
    // The password kept for the account goes stale: the sync says so and touches nothing.
    for (const auto& f : fs::directory_iterator(userHome() / ".config" / "rukanote"))
        std::ofstream(f.path()) << "stale";
    addDiaryEntries(1);
    const auto files = dataFiles(home());
    const std::string state = readFileBytes(sync::stateFilePath(home()));
    const Result r = sync();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ログインできません"))) << r.err.toStdString();
    EXPECT_EQ(dataFiles(home()), files);
    EXPECT_EQ(readFileBytes(sync::stateFilePath(home())), state);
}

// While the program's window has the diary open, or another sync runs, a sync from the
// command line changes nothing, and says which of them holds the diary; a folder in the
// place of a lock file is named rather than taken for a holder.
TEST_F(Failures, ASyncFromTheCommandLineLeavesADiaryHeldByAnotherAloneAndSaysWhatHoldsIt) {
    addDiaryEntries(1);
    const auto files = dataFiles(home());
    const std::string state = readFileBytes(sync::stateFilePath(home()));
    using Holder = SingleInstance::Holder;
    struct Case {
        const char* name;
        std::optional<Holder> holder;
        fs::path folder;  // made in the place of a lock file
        QString says;
        QString never;
    };
    const std::vector<Case> cases = {
        {"the window",
         Holder::Window,
         {},
         QStringLiteral("ルカノートのウィンドウ（プロセス番号"),
         QStringLiteral("コマンドラインの同期")},
        {"another sync",
         Holder::Sync,
         {},
         QStringLiteral("コマンドラインの同期（rukanote --sync"),
         QStringLiteral("ウィンドウ")},
        {"a folder as the diary's lock",
         {},
         home() / "RukaNote.lock",
         QStringLiteral("RukaNote.lock の場所に、ファイルでないもの"),
         QStringLiteral("ウィンドウ")},
        {"a folder as the sync's lock",
         {},
         sync::syncFolder(home()) / "lock",
         QStringLiteral("lock の場所に、ファイルでないもの"),
         QStringLiteral("実行中")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SingleInstance> running;
        if (c.holder) {
            running.emplace(home(), *c.holder);
            ASSERT_TRUE(running->acquire());
        }
        if (!c.folder.empty()) fs::create_directory(c.folder);
        const Result r = sync();
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(c.never)) << r.err.toStdString();
        EXPECT_EQ(dataFiles(home()), files);
        EXPECT_EQ(readFileBytes(sync::stateFilePath(home())), state);
        if (!c.folder.empty()) fs::remove(c.folder);
    }
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(2);
}

// A FIFO in the place of a file of the sync's folder fails the sync at once, saying which
// file, instead of waiting in its open for a writer that never comes.
TEST_F(Failures, AFifoInThePlaceOfASyncFileFailsTheSyncAtOnce) {
    addDiaryEntries(1);
    const auto files = dataFiles(home());
    const std::vector<std::pair<fs::path, QString>> cases = {
        {sync::stateFilePath(home()), QStringLiteral("同期の状態")},
        {sync::accountFilePath(home()), QStringLiteral("account")},
    };
    for (const auto& [file, says] : cases) {
        SCOPED_TRACE(file.filename().string());
        const std::string kept = readFileBytes(file);
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        const Result r = sync();
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(says)) << r.err.toStdString();
        EXPECT_EQ(dataFiles(home()), files);
        fs::remove(file);
        writeFileBytes(file, kept);
    }
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(2);
}

// A state that cannot be read fails the sync with a message that says how to go on.
// Setting the account up again still works, and so does --sync-reset: each keeps the
// damaged file aside, and the next sync pairs the diary with the server afresh, nothing
// doubled.
TEST_F(Failures, ADamagedStateIsSetAsideAndTheNextSyncPairsAfresh) {
    addDiaryEntries(3);
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("p1"),
                     QString::fromStdString(dayStamp(2, "T070000")),
                     QString::fromStdString(dayStamp(2, "T080000")), QStringLiteral("電話")})
                  .status,
              0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(5);
    const std::string damaged = "rukanote-sync 1:1\ncalendar 4:http";
    const auto keptAside = [&] {
        int found = 0;
        for (const auto& f : fs::directory_iterator(sync::syncFolder(home()))) {
            if (f.path().filename().string().starts_with(
                    sync::stateFilePath(home()).filename().string() + ".damaged-") &&
                readFileBytes(f.path()) == damaged)
                ++found;
        }
        return found;
    };

    writeFileBytes(sync::stateFilePath(home()), damaged);
    const Result refused = sync();
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("壊れています"))) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("同期の状態をやり直す")) &&
                refused.err.contains(QStringLiteral("--sync-reset")))
        << refused.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(setUpAccount());
    EXPECT_EQ(keptAside(), 1);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(5);

    writeFileBytes(sync::stateFilePath(home()), damaged);
    const Result reset = rukanote({QStringLiteral("--sync-reset")});
    ASSERT_EQ(reset.status, 0) << reset.err.toStdString();
    EXPECT_TRUE(reset.err.contains(QStringLiteral("脇に置いたファイル")))
        << reset.err.toStdString();
    EXPECT_EQ(keptAside(), 2);
    EXPECT_FALSE(fs::exists(sync::stateFilePath(home())));
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(5);
}

TEST_F(Failures, AServerThatDiesBetweenTwoRequestsLeavesASyncThatTheNextOneFinishes) {
    addDiaryEntries(6);
    ASSERT_EQ(phone({QStringLiteral("add"), QStringLiteral("p1"),
                     QString::fromStdString(dayStamp(3, "T100000")),
                     QString::fromStdString(dayStamp(3, "T110000")), QStringLiteral("電話")})
                  .status,
              0);
    startProxy(0, 4);  // the listing, the fetch and two uploads, then nothing
    const Result failed = sync();
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("同期できませんでした")))
        << failed.err.toStdString();
    startProxy(0, -1);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(8);
}

TEST_F(Failures, AnEventChangedOnBothSidesIsKeptTwiceAndListed) {
    auto records = storage::readWeek(week(), storage::IfMissing::ReadEmpty);
    ASSERT_EQ(records.size(), 1u);
    records[0].text = "最初（机で変更）";
    storage::replaceWeekRecord(week(), 1, records[0]);
    const Result changed = phone({QStringLiteral("set"), QStringLiteral("SUMMARY-OF"),
                                  QStringLiteral("最初"), QStringLiteral("最初（電話で変更）")});
    ASSERT_EQ(changed.status, 0) << changed.err.toStdString();
    const Result r = sync();
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("両方を残しました"))) << r.err.toStdString();
    expectAgree(2);
    const auto diary = diaryView();
    // Both versions, or the lines below would index past the end.
    ASSERT_EQ(diary.size(), 2u);
    EXPECT_NE(diary[0].find("最初（"), std::string::npos);
    EXPECT_NE(diary[1].find("最初（"), std::string::npos);
    EXPECT_NE(diary[0], diary[1]);
}

TEST_F(Failures, ASlowServerAndADiaryKilledInTheMiddleOfASyncConvergeAtTheNextSync) {
    addDiaryEntries(10);
    startProxy(0.25, -1);
    QProcess p;
    ASSERT_NO_FATAL_FAILURE(startSync(p));
    QThread::msleep(1500);  // the listing and a few uploads
    ASSERT_EQ(p.state(), QProcess::Running);
    // The running sync's arguments do not hold the password.
    EXPECT_EQ(readFileBytes("/proc/" + std::to_string(p.processId()) + "/cmdline")
                  .find(kPassword.toStdString()),
              std::string::npos);
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished();
    startProxy(0, -1);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(11);
    // The slow server alone: a whole sync through it succeeds.
    startProxy(0.25, -1);
    ASSERT_EQ(phone({QStringLiteral("delete-summary"), QStringLiteral("最初")}).status, 0);
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(10);
}

// A user and password written in the address are used, and only the password store keeps
// the password: the account file holds the address without them.
TEST_F(CalDavServerTest, AUserAndPasswordInTheAddressAreNeverKeptInTheAccountFile) {
    ASSERT_NO_FATAL_FAILURE(startServer(Server::Radicale));
    fs::create_directories(home());
    addEntries(home(), kMonday, {entryOf(kMonday, 1, 9, 0, 10, 0, 0.0f, "会議")});
    QUrl address(calendar_);
    address.setUserName(kUser);
    address.setPassword(kPassword);
    const Result set = rukanote({QStringLiteral("--sync-account"), address.toString()}, "\n");
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    const std::string account = readFileBytes(sync::accountFilePath(home()));
    EXPECT_EQ(account.find(kPassword.toStdString()), std::string::npos) << account;
    EXPECT_NE(account.find("calendar=" + calendar_.toStdString() + "\n"), std::string::npos)
        << account;
    EXPECT_NE(account.find("user=" + kUser.toStdString() + "\n"), std::string::npos) << account;
    ASSERT_NO_FATAL_FAILURE(expectSynced());
    expectAgree(1);
    for (const auto& f : fs::recursive_directory_iterator(home())) {
        if (!f.is_regular_file()) continue;
        EXPECT_EQ(readFileBytes(f.path()).find(kPassword.toStdString()), std::string::npos)
            << f.path();
    }
}

TEST_F(CalDavServerTest, ACertificateThatCannotBeCheckedIsRefusedNeverIgnored) {
    const int port = freePort();
    QProcess server;
    server.start(kPython, {script("tls_server.py"), QString::fromStdString(root_.path().string()),
                           QString::number(port)});
    ASSERT_TRUE(server.waitForStarted());
    ASSERT_TRUE(waitForPort(port));
    const Result r = rukanote({QStringLiteral("--sync-account"),
                               QStringLiteral("https://127.0.0.1:%1/cal/").arg(port), kUser},
                              kPassword.toUtf8() + "\n");
    server.kill();
    server.waitForFinished();
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("証明書を確認できない"))) << r.err.toStdString();
    EXPECT_FALSE(fs::exists(sync::accountFilePath(home())));
}

}  // namespace
}  // namespace diary::testing
