#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "drawing/qt_display_scale.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"
#include "sync/caldav_server_fixture.h"
#include "sync/qt_sync_account.h"
#include "sync/qt_sync_controller.h"
#include "sync/qt_sync_dialog.h"
#include "sync/sync_paths.h"

// The sync in the weekly window: its two items in the ファイル menu, the settings dialog
// finding the calendar on a real server, and a sync in the background whose status shows
// at the status bar's left end.
namespace diary::testing {
namespace {

class SyncWindowTest : public CalDavServerTest {
  protected:
    void SetUp() override {
        // The password file of a system without a secret store goes to a folder of the test's.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((root_.path() / "config").string()));
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        window_.world.context.sync = &service_;
    }

    QAction* item(const char* name) {
        return window_.form->fileMenu()->findChild<QAction*>(QLatin1String(name));
    }

    WeekWorld window_{2026, 5, 13};
    sync::LinkedSyncService service_;
};

TEST_F(SyncWindowTest, TheFileMenuHasItsTwoItemsBeforeQuit) {
    window_.start();
    const QList<QAction*> actions = window_.form->fileMenu()->actions();
    QAction* settings = item("mnuFileDoukiSettei");
    QAction* now = item("mnuFileImasuguDouki");
    ASSERT_TRUE(settings && now);
    EXPECT_EQ(settings->text(), QStringLiteral("同期の設定(&C)..."));
    EXPECT_EQ(now->text(), QStringLiteral("今すぐ同期(&Y)"));
    EXPECT_LT(actions.indexOf(settings), actions.indexOf(now));
    EXPECT_LT(actions.indexOf(now), actions.indexOf(window_.form->quitAction()));
    // A diary that is not synced has no schedule: nothing was loaded or started.
    EXPECT_EQ(window_.form->findChild<sync::SyncController*>(), nullptr);
}

// The interval box takes full-width digits, as a Japanese input method left on types them.
TEST_F(SyncWindowTest, TheIntervalTakesFullWidthDigits) {
    WeekWindow& form = window_.start();
    sync::SyncSettingsDialog dialog(window_.world.context, &form);
    EXPECT_TRUE(dialog.interval->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    dialog.show();
    dialog.interval->setFocus();
    dialog.interval->selectAll();
    commitText(dialog.interval, QStringLiteral("１２"));
    EXPECT_EQ(dialog.interval->value(), 12);
}

// The status stays beside the time hint, showing what it showed, when the weekly window is
// built again at another display scale.
TEST_F(SyncWindowTest, TheStatusFollowsTheWindowToAnotherDisplayScale) {
    WeekWindow& form = window_.start();
    sync::SyncController::of(form, window_.world.context);
    auto* status = form.findChild<QLabel*>(QStringLiteral("SyncStatus"));
    ASSERT_NE(status, nullptr);
    status->setText(QStringLiteral("同期済み 12:34"));
    form.setDisplayScale(150);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<QLabel*> now = form.findChildren<QLabel*>(QStringLiteral("SyncStatus"));
    setDisplayScalePercent(100);
    ASSERT_EQ(now.size(), 1);
    EXPECT_EQ(now[0]->parentWidget(), form.statusPanel());
    EXPECT_EQ(now[0]->text(), QStringLiteral("同期済み 12:34"));
    EXPECT_LT(form.timeHint()->geometry().right(), now[0]->geometry().left());
}

TEST_F(SyncWindowTest, TheDialogFindsTheCalendarAndASyncRunsBesideTheWindow) {
    ASSERT_NO_FATAL_FAILURE(startServer(Server::Radicale));
    window_.addEntry(ymd(2026, 5, 11), 2, 9, 0, 10, 0, 4.0f, "歯医者");
    WeekWindow& form = window_.start();

    sync::SyncSettingsDialog dialog(window_.world.context, &form);
    // Plain http is only for this computer's own server.
    dialog.serverAddress->setText(QStringLiteral("http://example.com/dav/"));
    dialog.findCalendarsButton->click();
    EXPECT_TRUE(dialog.message->text().contains(QStringLiteral("https")))
        << dialog.message->text().toStdString();

    dialog.serverAddress->setText(baseUrl());
    dialog.userName->setText(kUser);
    dialog.password->setText(kPassword);
    dialog.findCalendarsButton->click();
    ASSERT_EQ(dialog.calendarList->count(), 1) << dialog.message->text().toStdString();
    EXPECT_TRUE(dialog.calendarList->item(0)->text().contains(QStringLiteral("diary")));
    dialog.accept();  // no secret store: the scripted box agrees to the owner-only file
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.message->text().toStdString();
    ASSERT_FALSE(window_.world.boxes.shown.empty());
    EXPECT_TRUE(
        window_.world.boxes.shown.back().text.contains(QStringLiteral("保管庫が見つかりません")));

    sync::SyncController& controller = sync::SyncController::of(form, window_.world.context);
    controller.syncNow();
    auto* status = form.findChild<QLabel*>(QStringLiteral("SyncStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), QStringLiteral("同期中…"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !status->text().startsWith(QStringLiteral("同期中")); }, 20000));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("同期済み ")))
        << status->text().toStdString();
    EXPECT_EQ(phoneView(),
              (std::vector<std::string>{"20260512T090000 20260512T100000 歯医者 maroon"}));
    // The time hint keeps its place at the left end.
    EXPECT_LT(form.timeHint()->geometry().right(), status->geometry().left());
}

class CalendarSwitchTest : public SyncWindowTest, public ::testing::WithParamInterface<bool> {
  protected:
    // One sync of the window's diary in the background, to its end.
    void syncInWindow(WeekWindow& form) {
        sync::SyncController& controller = sync::SyncController::of(form, window_.world.context);
        controller.syncNow();
        auto* status = form.findChild<QLabel*>(QStringLiteral("SyncStatus"));
        ASSERT_NE(status, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !status->text().startsWith(QStringLiteral("同期中")); }, 20000));
        ASSERT_TRUE(status->text().startsWith(QStringLiteral("同期済み ")))
            << status->text().toStdString() << " " << status->toolTip().toStdString();
    }
};

// Another calendar of the account, picked in the dialog: the entries of the old one go to
// it only when the user says so; unsaid, they leave the diary and the old calendar keeps
// them.
TEST_P(CalendarSwitchTest, TheDialogAsksWhetherTheOldCalendarsEntriesGoToTheNewOne) {
    const bool copy = GetParam();
    ASSERT_NO_FATAL_FAILURE(startServer(Server::Radicale));
    window_.addEntry(ymd(2026, 5, 11), 2, 9, 0, 10, 0, 4.0f, "歯医者");
    WeekWindow& form = window_.start();
    {
        sync::SyncSettingsDialog dialog(window_.world.context, &form);
        dialog.serverAddress->setText(calendar_);
        dialog.userName->setText(kUser);
        dialog.password->setText(kPassword);
        dialog.findCalendarsButton->click();
        ASSERT_EQ(dialog.calendarList->count(), 1) << dialog.message->text().toStdString();
        EXPECT_FALSE(dialog.copyOldEntries->isVisible());
        dialog.accept();
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.message->text().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(syncInWindow(form));
    const QString first = calendar_;
    const QString second = makeCalendar(QStringLiteral("second"));
    ASSERT_FALSE(second.isEmpty());
    window_.addEntry(ymd(2026, 5, 11), 3, 9, 0, 10, 0, 0.0f, "新しい予定");  // not sent yet

    sync::SyncSettingsDialog dialog(window_.world.context, &form);
    dialog.show();
    auto* item = new QListWidgetItem(second, dialog.calendarList);
    item->setData(Qt::UserRole, QUrl(second));
    dialog.calendarList->setCurrentItem(item);
    EXPECT_TRUE(dialog.copyOldEntries->isVisible());
    EXPECT_TRUE(dialog.message->text().contains(first)) << dialog.message->text().toStdString();
    EXPECT_TRUE(dialog.message->text().contains(QStringLiteral("日記から外します")));
    dialog.copyOldEntries->setChecked(copy);
    dialog.password->setText(kPassword);
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << dialog.message->text().toStdString();
    ASSERT_NO_FATAL_FAILURE(syncInWindow(form));

    const std::string dentist = "20260512T090000 20260512T100000 歯医者 maroon";
    const std::string added = "20260513T090000 20260513T100000 新しい予定 black";
    calendar_ = second;
    EXPECT_EQ(phoneView(), (copy ? std::vector{dentist, added} : std::vector{added}));
    calendar_ = first;
    EXPECT_EQ(phoneView(), std::vector{dentist});  // the old calendar as it was
    std::vector<std::string> texts;
    for (const sync::LocalItem& i : sync::diaryItems(window_.world.context.home))
        texts.push_back(cp932::trimRight(storage::ScheduleRecord::decode(i.bytes).text));
    EXPECT_EQ(texts, copy ? (std::vector<std::string>{"歯医者", "新しい予定"})
                          : std::vector<std::string>{"新しい予定"});
}

INSTANTIATE_TEST_SUITE_P(Choices, CalendarSwitchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& choice) {
                             return std::string(choice.param ? "Copied" : "LeftOut");
                         });

// What the window's side of a sync meets in the diary's files is reported, as every
// handler of the window reports it, and never ends the program: an account file that
// cannot be read, and a week file that the redraw after the sync's writes cannot read (the
// worker waiting for that redraw is released, and the sync ends).
TEST_F(SyncWindowTest, UnreadableFilesAreReportedAndNeverEndTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startServer(Server::Radicale));
    WeekWindow& form = window_.start();
    const sync::Account account{QUrl(calendar_), kUser};
    ASSERT_TRUE(sync::PasswordStore::save(account, kPassword, true));
    sync::saveAccount(window_.home(), account);
    sync::SyncController& controller = sync::SyncController::of(form, window_.world.context);
    auto* status = form.findChild<QLabel*>(QStringLiteral("SyncStatus"));
    ASSERT_NE(status, nullptr);

    const fs::path accountFile = sync::accountFilePath(window_.home());
    fs::remove(accountFile);
    fs::create_directory(accountFile);
    controller.syncNow();
    EXPECT_EQ(status->text(), QStringLiteral("同期できません"));
    EXPECT_TRUE(status->toolTip().contains(QStringLiteral("account")))
        << status->toolTip().toStdString();
    fs::remove(accountFile);
    sync::saveAccount(window_.home(), account);

    const fs::path week = storage::weekFilePath(window_.home(), ymd(2026, 5, 11));
    fs::create_directories(week);
    const std::size_t boxes = window_.world.boxes.shown.size();
    controller.syncNow();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !status->text().startsWith(QStringLiteral("同期中")); }, 20000))
        << "the worker still waits";
    // The sync draws no week itself (the store tells the window what changed): the week
    // that cannot be read is reported when it is shown again.
    form.moveDays(-7);
    form.moveDays(7);
    ASSERT_GT(window_.world.boxes.shown.size(), boxes);
    EXPECT_TRUE(window_.world.boxes.shown.back().text.contains(QStringLiteral("エラー番号")))
        << window_.world.boxes.shown.back().text.toStdString();
}

// A state that cannot be read is said when 同期の設定 opens, and 「同期の状態をやり直す」
// sets it aside when the user agrees to it.
TEST_F(SyncWindowTest, TheSettingsSayADamagedStateAndSetItAsideOnRequest) {
    WeekWindow& form = window_.start();
    const fs::path state = sync::stateFilePath(window_.home());
    fs::create_directories(state.parent_path());
    writeFileBytes(state, "damaged");
    sync::SyncSettingsDialog dialog(window_.world.context, &form);
    EXPECT_TRUE(dialog.message->text().contains(QStringLiteral("壊れています")))
        << dialog.message->text().toStdString();
    ASSERT_NE(dialog.resetStateButton, nullptr);
    EXPECT_EQ(dialog.resetStateButton->text(), QStringLiteral("同期の状態をやり直す(&R)"));

    window_.world.boxes.answers = {MsgAnswer::Cancel};
    dialog.resetStateButton->click();
    EXPECT_EQ(readFileBytes(state), "damaged");
    window_.world.boxes.answers = {MsgAnswer::Ok};
    dialog.resetStateButton->click();
    EXPECT_FALSE(fs::exists(state));
    std::vector<std::string> aside;
    for (const auto& f : fs::directory_iterator(state.parent_path())) {
        if (f.path().filename().string().starts_with(state.filename().string() + ".damaged-"))
            aside.push_back(readFileBytes(f.path()));
    }
    EXPECT_EQ(aside, std::vector<std::string>{"damaged"});
    EXPECT_TRUE(dialog.message->text().contains(QStringLiteral("やり直しました")))
        << dialog.message->text().toStdString();
}

}  // namespace
}  // namespace diary::testing
