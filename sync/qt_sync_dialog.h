#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QCheckBox;
class QLabel;

namespace diary {
struct AppContext;
}

namespace diary::sync {

// 「同期の設定」: the server's address, the user name and the password; 「カレンダーを探す」
// finds the user's calendars (or takes the address as the calendar itself) and the user
// picks one; picking another calendar than the one the diary is synced with asks whether
// the entries of the old one go to the new one too. Below, the minutes between two syncs and the
// list of events kept twice because both sides had changed them, and 「同期の状態をやり直す」.
// OK keeps the account (the password in the secret store, or where there is none and the user
// agrees, in a file only they can read).
class SyncSettingsDialog : public QDialog {
    Q_OBJECT
  public:
    SyncSettingsDialog(AppContext& context, QWidget* parent);

    QLineEdit* serverAddress = nullptr;
    QLineEdit* userName = nullptr;
    QLineEdit* password = nullptr;
    QPushButton* findCalendarsButton = nullptr;
    QListWidget* calendarList = nullptr;
    QSpinBox* interval = nullptr;
    QListWidget* conflictList = nullptr;
    // Sets a state that cannot be read aside, so that the next sync starts afresh.
    QPushButton* resetStateButton = nullptr;
    QLabel* message = nullptr;
    // Shown when the calendar picked is not the one the diary is synced with: whether the
    // entries that stand for the old calendar's events go to the new one too.
    QCheckBox* copyOldEntries = nullptr;

    void accept() override;

  private:
    void findCalendars();
    // The calendar the diary is synced with when the one picked is another, else empty.
    QString switchingFrom() const;
    void calendarPicked();
    void resetState();

    AppContext& context_;
};

}  // namespace diary::sync
