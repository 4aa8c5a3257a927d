#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "reminders/reminder_schedule.h"

class QSystemTrayIcon;

namespace diary::reminders {

// Shows a notice on the desktop: through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) with the actions 「開く」 and
// 「5 分後にもう一度」; where no such service answers, as a message of the tray icon, and
// where there is no tray either, in a small window of its own with the same buttons.
class NoticeDelivery : public QObject {
    Q_OBJECT
  public:
    explicit NoticeDelivery(QObject* parent = nullptr);

    void deliver(const Notice& notice);
    // Says that the program goes on for its reminders with no window and no tray icon to
    // show it by, and that starting it again opens the window; with the action 「終了」.
    void tellRunningInBackground();
    // The tray icon whose messages stand in for the service's (may be null or hidden).
    void setTray(QSystemTrayIcon* tray);

  signals:
    // 「開く」 on a notice of `entry` (the first listed one for a summary).
    void openAsked(const diary::reminders::Entry& entry);
    // 「5 分後にもう一度」 on the notice of `entry`.
    void snoozeAsked(const diary::reminders::Entry& entry);
    // 「終了」 on the notice that the program goes on in the background.
    void quitAsked();

  private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

  private:
    void notifyOnBus(const Notice& notice);
    // A Notify call to the service; `shown` gets the id it gave, `failed` runs without one.
    void sendNotify(const QString& title, const QString& body, const QStringList& actions,
                    std::function<void(uint)> shown, std::function<void()> failed);
    void showRunningWithoutService();
    void showWithoutService(const Notice& notice);

    // The notices the service shows, by the id it gave them.
    QHash<uint, Notice> shown_;
    std::optional<QStringList> capabilities_;
    QPointer<QSystemTrayIcon> tray_;
    std::optional<Notice> trayNotice_;  // the notice of the tray's last message
    std::optional<uint> runningId_;     // the service's id of the notice of running on
};

}  // namespace diary::reminders
