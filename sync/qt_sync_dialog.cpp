#include "sync/qt_sync_dialog.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <thread>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_message_boxes.h"
#include "sync/qt_caldav_client.h"
#include "sync/qt_sync_account.h"
#include "sync/qt_sync_controller.h"
#include "sync/sync_engine.h"
#include "widgets/qt_number_field.h"

namespace diary::sync {

namespace {

// Runs `work` on a thread of its own while the dialog's events go on (it stays drawn and
// movable; its buttons are disabled meanwhile).
template <class Work>
void runAside(QWidget* dialog, Work work) {
    dialog->setEnabled(false);
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    dialog->setEnabled(true);
}

}  // namespace

SyncSettingsDialog::SyncSettingsDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("SyncSettingsDialog"));
    setWindowTitle(QStringLiteral("同期の設定"));
    auto* form = new QFormLayout;
    serverAddress = new QLineEdit(this);
    serverAddress->setObjectName(QStringLiteral("ServerAddress"));
    serverAddress->setPlaceholderText(QStringLiteral("https://"));
    userName = new QLineEdit(this);
    userName->setObjectName(QStringLiteral("UserName"));
    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    findCalendarsButton = new QPushButton(QStringLiteral("カレンダーを探す(&F)"), this);
    findCalendarsButton->setObjectName(QStringLiteral("FindCalendars"));
    calendarList = new QListWidget(this);
    calendarList->setObjectName(QStringLiteral("Calendars"));
    interval = new QSpinBox(this);
    interval->setObjectName(QStringLiteral("Interval"));
    interval->setRange(1, 24 * 60);
    interval->setValue(SyncController::intervalMinutes(context));
    makeNumberField(*interval);
    conflictList = new QListWidget(this);
    conflictList->setObjectName(QStringLiteral("Conflicts"));
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("Message"));
    message->setWordWrap(true);
    form->addRow(QStringLiteral("サーバーのアドレス(&A):"), serverAddress);
    form->addRow(QStringLiteral("ユーザー名(&U):"), userName);
    form->addRow(QStringLiteral("パスワード(&P):"), password);
    form->addRow(QString(), findCalendarsButton);
    form->addRow(QStringLiteral("カレンダー(&C):"), calendarList);
    form->addRow(QStringLiteral("同期の間隔（分）(&M):"), interval);
    form->addRow(QStringLiteral("両方を残した予定:"), conflictList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SyncSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SyncSettingsDialog::reject);
    connect(findCalendarsButton, &QPushButton::clicked, this, &SyncSettingsDialog::findCalendars);

    try {
        if (const std::optional<Account> account = loadAccount(context.home)) {
            serverAddress->setText(account->calendar.toString());
            userName->setText(account->user);
            auto* item = new QListWidgetItem(account->calendar.toString(), calendarList);
            item->setData(Qt::UserRole, account->calendar);
            calendarList->setCurrentItem(item);
        }
        for (const std::string& line : loadConflicts(context.home))
            conflictList->addItem(QString::fromStdString(line));
    } catch (const DiaryError& e) {
        message->setText(QString::fromStdString(e.description()));
    }
    resize(520, 480);
}

void SyncSettingsDialog::findCalendars() {
    QUrl url = QUrl::fromUserInput(serverAddress->text().trimmed());
    // A user and password written in the address go to their own boxes, and leave the
    // address, which is kept in the clear.
    if (!url.userInfo().isEmpty()) {
        if (userName->text().isEmpty()) userName->setText(url.userName());
        if (password->text().isEmpty()) password->setText(url.password());
        url = url.adjusted(QUrl::RemoveUserInfo);
        serverAddress->setText(url.toString());
    }
    if (!CalDavClient::isAllowedUrl(url)) {
        message->setText(
            QStringLiteral("サーバーのアドレスは https で始まる必要があります（http "
                           "はこのパソコンのサーバーだけです）。"));
        serverAddress->setFocus();
        return;
    }
    std::vector<CalendarInfo> found;
    QString failure;
    const Credentials credentials{userName->text(), password->text()};
    runAside(this, [&] {
        try {
            CalDavClient client(url, credentials);
            found = client.discover(url);
        } catch (const SyncError& e) {
            failure = QString::fromStdString(e.what());
        }
    });
    calendarList->clear();
    if (!failure.isEmpty()) {
        message->setText(failure);
        return;
    }
    for (const CalendarInfo& c : found) {
        auto* item = new QListWidgetItem(
            c.name.isEmpty() ? c.url.toString()
                             : c.name + QStringLiteral("  (") + c.url.toString() + QLatin1Char(')'),
            calendarList);
        item->setData(Qt::UserRole, c.url);
    }
    if (calendarList->count() > 0) calendarList->setCurrentRow(0);
    message->setText(found.empty() ? QStringLiteral("予定のカレンダーが見つかりません。")
                                   : QStringLiteral("同期するカレンダーを選んでください。"));
}

void SyncSettingsDialog::accept() {
    QListWidgetItem* item = calendarList->currentItem();
    if (item == nullptr) {
        message->setText(
            QStringLiteral("「カレンダーを探す」で同期するカレンダーを選んでください。"));
        return;
    }
    const Account account{item->data(Qt::UserRole).toUrl(), userName->text()};
    if (!password->text().isEmpty()) {
        std::optional<PasswordStore::Where> where =
            PasswordStore::save(account, password->text(), false);
        if (!where) {
            const MsgAnswer answer = context_.boxes.show(
                this,
                QStringLiteral("パスワードの保管庫が見つかりません。\nパスワードを、あなただけが読"
                               "めるファイルに保存しますか？\n") +
                    PasswordStore::fallbackFile(account),
                QString(), MsgIcon::Question, MsgButtons::OkCancel);
            if (answer != MsgAnswer::Ok) return;
            where = PasswordStore::save(account, password->text(), true);
        }
        if (!where) {
            message->setText(QStringLiteral("パスワードを保存できませんでした。"));
            return;
        }
    } else if (!PasswordStore::load(account)) {
        message->setText(QStringLiteral("パスワードを入力してください。"));
        password->setFocus();
        return;
    }
    try {
        saveAccount(context_.home, account);
    } catch (const DiaryError& e) {
        message->setText(QString::fromStdString(e.description()));
        return;
    }
    SyncController::setIntervalMinutes(context_, interval->value());
    QDialog::accept();
}

}  // namespace diary::sync
