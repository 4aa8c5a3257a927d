#pragma once

#include <QDialog>

#include "reminders/reminder_schedule.h"

class QCheckBox;
class QComboBox;
class QSettings;
class QTimeEdit;

namespace diary::reminders {

// The user's reminder choices, kept in the user's settings (group "reminders"), never in
// the diary's files. Null settings: the defaults.
ReminderSettings readReminderSettings(const QSettings* settings);
// 「ウィンドウを閉じても通知を続ける」: default on.
bool keepRunningWhenClosed(const QSettings* settings);
// 「ログイン時に起動する」: default off.
bool startAtLogin(const QSettings* settings);

// 「通知の設定」: reminders on or off, the lead time, the morning summary and its time,
// running on with the window closed, starting at login. 「OK」 stores the choices;
// `startAtLoginChanged` is told when that choice changed, to write or remove the
// autostart entry.
class ReminderSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    ReminderSettingsDialog(QSettings* settings, QWidget* parent = nullptr);

    QCheckBox* enabled = nullptr;
    QComboBox* lead = nullptr;
    QCheckBox* morning = nullptr;
    QTimeEdit* morningTime = nullptr;
    QCheckBox* keepRunning = nullptr;
    QCheckBox* atLogin = nullptr;

  signals:
    void stored();
    void startAtLoginChanged(bool on);

  private:
    void store();
    QSettings* settings_;
};

}  // namespace diary::reminders
