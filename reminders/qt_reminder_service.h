#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>

#include "reminders/reminder_schedule.h"

class QFileSystemWatcher;
class QSettings;

namespace diary {
class Clock;
class DiaryStore;
}  // namespace diary

namespace diary::reminders {

class NoticeDelivery;

// The reminders of a running program: reads the week files ahead, runs the schedule and
// hands what is due to the delivery. It waits for wall-clock moments, not for intervals
// (a timer's interval does not run on while the machine sleeps): every pass reads the
// clock anew, the timer is set for the next deadline but never more than a minute ahead,
// and a pass runs at once when the system wakes (logind's PrepareForSleep(false) on the
// system bus), when the clock or the time zone is changed, when the diary's store tells of
// a week changed (an entry stored, changed or deleted, an import, a sync, an undo, another
// program), and when the sync's alarms file changes on disk.
class ReminderService : public QObject {
    Q_OBJECT
  public:
    ReminderService(std::filesystem::path home, const Clock& clock, QSettings* settings,
                    DiaryStore* store, QObject* parent = nullptr);
    ~ReminderService() override;

    // Reads what was delivered and makes the first plan. Called once, after the first
    // frame; nothing happens before.
    void start();
    bool started() const { return started_; }
    // A pass now, with the files read anew (the settings changed, an entry was stored).
    void replan();

    NoticeDelivery& delivery() { return *delivery_; }
    // How many week changes the diary's store told it of (each gives a pass).
    int changesSeen() const { return changesSeen_; }

  signals:
    // 「開く」 on a notice: the entry's week is to be shown with the entry marked.
    void openAsked(const diary::reminders::Entry& entry);

  private slots:
    void onPrepareForSleep(bool sleeping);
    void onTimeZoneChanged();

  private:
    // Watches the sync's alarms file, which the sync writes off the window's thread after
    // the records.
    void watchAlarms();
    void saveLog();

    std::filesystem::path home_;
    const Clock& clock_;
    QSettings* settings_;
    ReminderSchedule schedule_;
    NoticeDelivery* delivery_;
    QTimer timer_;
    QTimer changed_;  // gathers the file changes of one write into one pass
    QFileSystemWatcher* watcher_;
    bool started_ = false;
    int changesSeen_ = 0;
};

}  // namespace diary::reminders
