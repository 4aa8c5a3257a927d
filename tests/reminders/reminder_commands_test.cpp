// The reminders in the windows: the settings dialog of both windows, 「開く」 of a notice,
// the notice window where no notification service answers, and the program running on
// without its window until 終了.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeEdit>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/commands.h"
#include "drawing/qt_canvas_view.h"
#include "memo/month_window.h"
#include "reminders/qt_autostart.h"
#include "reminders/qt_notice_delivery.h"
#include "reminders/qt_reminder_service.h"
#include "reminders/qt_reminder_settings.h"
#include "reminders/reminder_entries.h"
#include "storage/own_files.h"
#include "store/diary_store.h"
#include "store/qt_undo_history.h"
#include "support/environment.h"
#include "support_qt/qt_input.h"
#include "support_qt/week_world.h"

namespace diary {
namespace {

namespace fs = std::filesystem;
using testing::whenModal;
using testing::ymd;

// No session bus for these tests: the notices take the way of last resort, the window.
const bool kNoBus = [] {
    testing::setEnvVar("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rukanote-test-bus");
    testing::setEnvVar("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/rukanote-test-bus");
    return true;
}();

std::set<fs::path> filesUnder(const fs::path& folder) {
    std::set<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) files.insert(e.path());
    return files;
}

class ReminderCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(kNoBus);
        testing::setEnvVar("XDG_CONFIG_HOME", config_.path().string().c_str());
        w.addEntry(kMonday, 1, 14, 0, 15, 30, 0, "歯医者");
        w.addEntry(addDays(kMonday, 7), 3, 9, 0, 10, 0, 4, "来週の会議");
        w.start();
        w.form->show();
    }

    Commands& commands() { return *Commands::of(*w.form); }
    reminders::ReminderService* service() {
        return commands().findChild<reminders::ReminderService*>();
    }
    QAction* settingsItem(QWidget& window) {
        return window.findChild<QAction*>(QStringLiteral("mnuFileTuuti"));
    }

    const Date kMonday = ymd(2026, 12, 21);
    testing::TempHome config_;
    testing::WeekWorld w{2026, 12, 21, 13, 49};
};

TEST_F(ReminderCommandsTest, BothFileMenusHoldTheSettingsBeforeTheirLastItem) {
    QAction* weekly = settingsItem(*w.form);
    ASSERT_NE(weekly, nullptr);
    EXPECT_EQ(weekly->text(), QStringLiteral("通知の設定(&N)..."));
    const auto items = w.form->fileMenu()->actions();
    EXPECT_EQ(items.indexOf(weekly) + 1, items.indexOf(w.form->quitAction()));

    commands().showMonthWindow();
    MonthWindow* month = commands().monthWindow();
    ASSERT_NE(month, nullptr);
    QAction* monthly = settingsItem(*month);
    ASSERT_NE(monthly, nullptr);
    EXPECT_EQ(monthly->text(), QStringLiteral("通知の設定(&N)..."));
    const auto monthItems = month->fileMenu->actions();
    EXPECT_EQ(monthItems.indexOf(monthly) + 1, monthItems.indexOf(month->closeAction));
}

TEST_F(ReminderCommandsTest, TheChoicesGoToTheUsersSettingsAndStartAtLoginToTheAutostartEntry) {
    const std::set<fs::path> diaryBefore = filesUnder(w.home());
    const QString entry = reminders::autostartEntryPath();
    ASSERT_TRUE(entry.startsWith(QString::fromStdString(config_.path().string())));

    const auto choose = [&](int leadIndex, bool atLogin) {
        bool shown = false;
        whenModal<reminders::ReminderSettingsDialog>([&](reminders::ReminderSettingsDialog& d) {
            shown = true;
            d.lead->setCurrentIndex(leadIndex);
            d.atLogin->setChecked(atLogin);
            d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        settingsItem(*w.form)->trigger();
        EXPECT_TRUE(shown);
    };

    // The defaults as the dialog first shows them.
    whenModal<reminders::ReminderSettingsDialog>([](reminders::ReminderSettingsDialog& d) {
        EXPECT_TRUE(d.enabled->isChecked());
        EXPECT_EQ(d.lead->currentText(), QStringLiteral("10 分前"));
        EXPECT_FALSE(d.morning->isChecked());
        EXPECT_TRUE(d.keepRunning->isChecked());
        EXPECT_FALSE(d.atLogin->isChecked());
        EXPECT_EQ(d.lead->itemText(0), QStringLiteral("開始時刻")) << "a lead of none is the start";
        // Every checkbox has an access key of its own.
        QSet<QChar> keys;
        for (QCheckBox* box : {d.enabled, d.morning, d.keepRunning, d.atLogin}) {
            const QString text = box->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            ASSERT_GE(at, 0) << text.toStdString();
            EXPECT_FALSE(keys.contains(text[at + 1].toUpper())) << text.toStdString();
            keys.insert(text[at + 1].toUpper());
        }
        // The morning time takes full-width digits, as an input method left on types them.
        d.morningTime->setFocus();
        d.morningTime->setSelectedSection(QDateTimeEdit::HourSection);
        testing::commitText(d.morningTime, QStringLiteral("６"));
        EXPECT_EQ(d.morningTime->time().hour(), 6);
    });
    settingsItem(*w.form)->trigger();

    choose(4, true);  // 30 分前, at login
    EXPECT_EQ(reminders::readReminderSettings(&w.world.userSettings).leadMinutes, 30);
    EXPECT_TRUE(reminders::startAtLogin(&w.world.userSettings));
    const std::string text = testing::readFileBytes(entry.toStdString());
    EXPECT_NE(text.find("\nExec=" + QApplication::applicationFilePath().toStdString() +
                        " --background\n"),
              std::string::npos)
        << text;

    choose(0, false);  // 開始時刻, not at login
    EXPECT_EQ(reminders::readReminderSettings(&w.world.userSettings).leadMinutes, 0);
    EXPECT_FALSE(fs::exists(entry.toStdString()));
    EXPECT_EQ(filesUnder(w.home()), diaryBefore) << "the choices went into the diary's folder";
}

TEST_F(ReminderCommandsTest, OpenOnANoticeShowsTheEntrysWeekWithTheEntryMarked) {
    startReminders(commands());
    ASSERT_NE(service(), nullptr);
    const Date next = addDays(kMonday, 7);
    const auto entries = reminders::readEntries(w.home(), next, next);
    ASSERT_EQ(entries.size(), 1u);
    runInBackground(commands());
    ASSERT_FALSE(w.form->isVisible());

    emit service()->delivery().openAsked(entries[0]);
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_EQ(w.form->shownMonday(), next);
    auto* mark = w.form->entryArea()->findChild<QWidget*>(QStringLiteral("EntryMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
}

TEST_F(ReminderCommandsTest, WithoutANotificationServiceTheNoticeComesInAWindowOfItsOwn) {
    startReminders(commands());
    const auto entries = reminders::readEntries(w.home(), kMonday, kMonday);
    ASSERT_EQ(entries.size(), 1u);
    reminders::Notice notice{reminders::NoticeKind::Before, entries, "予定の 10 分前",
                             "14:00～15:30 歯医者"};
    service()->delivery().deliver(notice);
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("NoticeWindow") && top->isVisible()) found = top;
    }
    ASSERT_NE(found, nullptr);
    QStringList texts;
    for (QLabel* l : found->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("予定の 10 分前")));
    EXPECT_TRUE(texts.contains(QStringLiteral("14:00～15:30 歯医者")));

    // 「5 分後にもう一度」: remembered with what was delivered, in the diary's own file.
    found->findChild<QPushButton*>(QStringLiteral("snooze"))->click();
    const std::string log = storage::readOwnFile(reminders::deliveredLogPath(w.home()));
    EXPECT_NE(log.find("\ns "), std::string::npos) << log;
}

// Reminders follow the history: an entry whose delete is undone is reminded again, and one
// whose move is undone is reminded at its old time. The pass that finds them is the one the
// store's report of the undo starts; the clock is at the moment the reminder is due.
TEST_F(ReminderCommandsTest, AnUndoneDeleteOrMoveIsRemindedAtTheEntrysTimeAgain) {
    startReminders(commands());
    ASSERT_NE(service(), nullptr);
    store::DiaryFiles& files = w.world.store.files();
    // The lines of the notices shown in their windows (no notification service here).
    const auto shownLines = [] {
        QStringList lines;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("NoticeWindow") || !top->isVisible()) continue;
            for (QLabel* l : top->findChildren<QLabel*>()) lines << l->text();
        }
        return lines;
    };
    const auto closeNotices = [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("NoticeWindow")) top->close();
        }
    };
    struct {
        const char* name;
        std::function<std::size_t()> entry;  // makes the entry; its record's number
        std::function<store::Change(std::size_t)> step;
        QString line;
    } cases[] = {
        {"delete", [] { return std::size_t{1}; },  // 歯医者 14:00-15:30, from the start
         [&](std::size_t n) { return files.removeEntry(kMonday, n); },
         QStringLiteral("14:00～15:30 歯医者")},
        {"move to 15:00",
         [&] {
             return files
                 .addEntry(kMonday, testing::weekRecord(kMonday, 1, 14, 0, 15, 0, 0, "会議"))
                 .place;
         },
         [&](std::size_t n) {
             return files.replaceEntry(kMonday, n,
                                       testing::weekRecord(kMonday, 1, 15, 0, 16, 0, 0, "会議"));
         },
         QStringLiteral("14:00～15:00 会議")},
    };
    for (const auto& c : cases) {
        w.world.clock.current = {kMonday, 13, 49, 0};
        const std::size_t n = c.entry();
        w.world.history.record(QString::fromUtf8(c.name), store::Changes{c.step(n)});
        // At the moment its reminder was due the entry is gone or later.
        w.world.clock.current = {kMonday, 13, 50, 0};
        service()->replan();
        EXPECT_FALSE(shownLines().contains(c.line)) << c.name;

        const int seen = service()->changesSeen();
        ASSERT_EQ(w.world.history.undo(), std::nullopt) << c.name;
        EXPECT_GT(service()->changesSeen(), seen) << c.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownLines().contains(c.line); }, 3000))
            << c.name << ": " << shownLines().join(QLatin1Char('|')).toStdString();
        closeNotices();
    }
}

TEST_F(ReminderCommandsTest, ASecondStartsRequestShowsTheWindowUnminimised) {
    w.form->showMinimized();
    bringToFront(commands());
    EXPECT_TRUE(w.form->isVisible());
    EXPECT_FALSE(w.form->windowState() & Qt::WindowMinimized);

    runInBackground(commands());
    EXPECT_FALSE(w.form->isVisible());
    bringToFront(commands());
    EXPECT_TRUE(w.form->isVisible());
}

TEST_F(ReminderCommandsTest, EndFromTheTrayClosesTheHiddenWindowTheOrderlyWay) {
    QSignalSpy ended(w.form.get(), &WeekWindow::shuttingDown);
    runInBackground(commands());
    ASSERT_FALSE(w.form->isVisible());
    EXPECT_EQ(ended.count(), 0);
    quitFromTray(commands());
    EXPECT_EQ(ended.count(), 1);
}

// With neither a tray nor a notification service, the window closed for the reminders says
// so once in a box of its own, whose 「終了」 ends the program the orderly way.
TEST_F(ReminderCommandsTest, WithoutTrayOrNotificationServiceABoxSaysOnceThatItGoesOn) {
    const auto runningBoxes = [] {
        QList<QMessageBox*> boxes;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("RunningNotice") && top->isVisible())
                boxes << qobject_cast<QMessageBox*>(top);
        }
        return boxes;
    };
    for (QMessageBox* left : runningBoxes()) left->close();  // by tests before this one
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSignalSpy ended(w.form.get(), &WeekWindow::shuttingDown);
    runInBackground(commands());
    QCoreApplication::processEvents();
    const QList<QMessageBox*> boxes = runningBoxes();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox& box = *boxes.front();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("ルカノート"));
    EXPECT_EQ(box.text(), QStringLiteral("ルカノートは通知のために動いています\n"
                                         "ウィンドウを閉じても、予定の通知のために動き続けます。"
                                         "もう一度起動するとウィンドウが開きます。"));
    EXPECT_EQ(box.testAttribute(Qt::WA_QuitOnClose), false) << "closing it would end the program";

    // Back and closed again: nothing more is said.
    bringToFront(commands());
    runInBackground(commands());
    QCoreApplication::processEvents();
    EXPECT_EQ(runningBoxes().size(), 1);

    QPushButton* quit = nullptr;
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == QStringLiteral("終了")) quit = qobject_cast<QPushButton*>(b);
    }
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(ended.count(), 0);
    quit->click();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(w.form->isVisible());
}

TEST_F(ReminderCommandsTest, EndInTheMenuStillEndsTheProgram) {
    QSignalSpy ended(w.form.get(), &WeekWindow::shuttingDown);
    w.form->quitAction()->trigger();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(w.form->isVisible());
}

}  // namespace
}  // namespace diary
