// Reminders in the windows: 「通知の設定(&N)...」 in the File menu of both windows, the
// reminder service started after the first frame, and the program running on in the tray
// when the weekly window's close box is pressed (「ウィンドウを閉じても通知を続ける」). 終了 in
// the menus, in the tray's menu and a termination signal end the program as before.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "app/after_first_frame.h"
#include "app/commands.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "drawing/toolbar_pictures.h"
#include "memo/month_window.h"
#include "reminders/qt_autostart.h"
#include "reminders/qt_notice_delivery.h"
#include "reminders/qt_reminder_service.h"
#include "reminders/qt_reminder_settings.h"
#include "storage/holiday_file.h"
#include "week/week_window.h"

namespace diary {
namespace {

using reminders::ReminderService;

// What the reminders add to a weekly window, as one child of its commands.
class ReminderWiring : public QObject {
  public:
    explicit ReminderWiring(Commands& commands) : QObject(&commands), commands_(commands) {
        setObjectName(QStringLiteral("ReminderWiring"));
        commands.weekly().installEventFilter(this);
    }

    static ReminderWiring* of(Commands& commands) {
        return commands.findChild<ReminderWiring*>(QStringLiteral("ReminderWiring"),
                                                   Qt::FindDirectChildrenOnly);
    }

    ReminderService& service() {
        if (!service_) {
            AppContext& c = commands_.context();
            service_ = new ReminderService(c.home, c.clock, c.userSettings, c.store, this);
            connect(service_, &ReminderService::openAsked, this,
                    [this](const reminders::Entry& e) { open(e); });
            connect(&service_->delivery(), &reminders::NoticeDelivery::quitAsked, this,
                    [this] { quit(); });
            service_->delivery().setTray(tray_);
        }
        return *service_;
    }

    void openSettings(QWidget* window) {
        AppContext& c = commands_.context();
        reminders::ReminderSettingsDialog dialog(c.userSettings, window);
        connect(&dialog, &reminders::ReminderSettingsDialog::startAtLoginChanged, this,
                [this](bool on) { writeAutostart(on); });
        connect(&dialog, &reminders::ReminderSettingsDialog::stored, this, [this] {
            if (service_) service_->replan();
        });
        dialog.exec();
    }

    // The window closed with its close box: on in the tray, or ended as the window wants.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &commands_.weekly() && event->type() == QEvent::Close &&
            event->spontaneous() && !quitting_ &&
            reminders::keepRunningWhenClosed(commands_.context().userSettings)) {
            event->ignore();
            runInBackground();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

    void runInBackground() {
        commands_.weekly().hide();
        showTray();
        service().start();
        // Without a tray (a desktop that has none) nothing would show that the program goes
        // on: it says so once, with 「終了」 to end it.
        if (!tray_ && !toldRunning_) {
            toldRunning_ = true;
            service().delivery().tellRunningInBackground();
        }
    }

    void bringToFront() {
        if (tray_) tray_->hide();
        MonthWindow* month = commands_.monthWindow();
        QWidget* window =
            month && month->isVisible() ? static_cast<QWidget*>(month) : &commands_.weekly();
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }

    // 終了 from the tray: the weekly window closes the orderly way (its settings written,
    // the other windows unloaded) and, being hidden, ends the program.
    void quit() {
        quitting_ = true;
        if (tray_) tray_->hide();
        commands_.weekly().close();
    }

    QSystemTrayIcon* tray() const { return tray_; }

  private:
    void showTray() {
        if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
        if (!tray_) {
            tray_ = new QSystemTrayIcon(programIcon(), this);
            tray_->setObjectName(QStringLiteral("ReminderTray"));
            tray_->setToolTip(QStringLiteral("ルカノート"));
            auto* menu = new QMenu(&commands_.weekly());
            QAction* open = menu->addAction(QStringLiteral("開く"));
            open->setObjectName(QStringLiteral("trayOpen"));
            QAction* end = menu->addAction(QStringLiteral("終了"));
            end->setObjectName(QStringLiteral("trayQuit"));
            connect(open, &QAction::triggered, this, [this] { bringToFront(); });
            connect(end, &QAction::triggered, this, [this] { quit(); });
            connect(tray_, &QSystemTrayIcon::activated, this, [this](auto reason) {
                if (reason == QSystemTrayIcon::Trigger) bringToFront();
            });
            tray_->setContextMenu(menu);
            if (service_) service_->delivery().setTray(tray_);
        }
        tray_->show();
    }

    // 「開く」 on a notice: the entry's week, with the holidays read afresh, and the entry
    // marked, as a search hit is shown.
    void open(const reminders::Entry& e) {
        WeekWindow& weekly = commands_.weekly();
        AppContext& c = commands_.context();
        bringToFront();
        const bool shown = reportErrors(
            &weekly, c.boxes, [&] { weekly.ShowWeek(e.week, storage::readHolidays(c.home)); });
        if (!shown) return;
        if (MonthWindow* month = commands_.monthWindow(); month && month->isVisible()) {
            month->backToWeek();
        }
        weekly.highlightEntry(e.x, e.y1, e.y2);
    }

    void writeAutostart(bool on) {
        QStringList arguments{QStringLiteral("--background")};
        // A diary kept in a folder of its own is started with that folder again.
        const QStringList given = QApplication::arguments();
        if (std::any_of(given.begin() + 1, given.end(),
                        [](const QString& a) { return a.startsWith(QLatin1String("--home")); })) {
            arguments << QStringLiteral("--home")
                      << QString::fromStdWString(commands_.context().home.wstring());
        }
        if (!reminders::setStartAtLogin(on, QApplication::applicationFilePath(), arguments)) {
            commands_.context().boxes.show(
                &commands_.weekly(),
                on ? QStringLiteral("ログイン時に起動するための設定を書き込めませんでした。")
                   : QStringLiteral("ログイン時に起動するための設定を削除できませんでした。"),
                QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        }
    }

    Commands& commands_;
    QPointer<ReminderService> service_;
    QPointer<QSystemTrayIcon> tray_;
    bool quitting_ = false;
    bool toldRunning_ = false;
};

ReminderWiring& wiringOf(Commands& commands) {
    if (ReminderWiring* w = ReminderWiring::of(commands)) return *w;
    return *new ReminderWiring(commands);
}

void addSettingsItem(Commands& commands, QMenu* fileMenu, QAction* before, QWidget& window) {
    auto* item = new QAction(QStringLiteral("通知の設定(&N)..."), fileMenu);
    item->setObjectName(QStringLiteral("mnuFileTuuti"));
    fileMenu->insertAction(before, item);
    QObject::connect(item, &QAction::triggered, &commands,
                     [&commands, &window] { wiringOf(commands).openSettings(&window); });
}

}  // namespace

void addReminderCommands(Commands& commands) {
    WeekWindow& weekly = commands.weekly();
    wiringOf(commands);
    addSettingsItem(commands, weekly.fileMenu(), weekly.quitAction(), weekly);
}

void addReminderCommands(Commands& commands, MonthWindow& month) {
    addSettingsItem(commands, month.fileMenu, month.closeAction, month);
}

void startReminders(Commands& commands) {
    wiringOf(commands).service().start();
}

void startRemindersAfterFirstFrame(Commands& commands, std::function<void()> alsoThen) {
    new AfterFirstFrame(commands.weekly(), [&commands, alsoThen = std::move(alsoThen)] {
        startReminders(commands);
        if (alsoThen) alsoThen();
    });
}

void runInBackground(Commands& commands) {
    wiringOf(commands).runInBackground();
}

void bringToFront(Commands& commands) {
    wiringOf(commands).bringToFront();
}

void quitFromTray(Commands& commands) {
    wiringOf(commands).quit();
}

}  // namespace diary
