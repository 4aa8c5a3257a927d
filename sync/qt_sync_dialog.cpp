#include "sync/qt_sync_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <thread>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_message_boxes.h"
#include "platform/secret_memory.h"
#include "platform/single_instance.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "sync/qt_caldav_client.h"
#include "sync/qt_sync_account.h"
#include "sync/qt_sync_controller.h"
#include "sync/qt_sync_runner.h"
#include "sync/sync_engine.h"
#include "sync/sync_paths.h"
#include "sync/sync_state.h"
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
    keepSecretsOutOfCoreDumps();  // the password typed into it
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
    copyOldEntries = new QCheckBox(
        QStringLiteral("今までのカレンダーから来た予定も新しいカレンダーに送る(&O)"), this);
    copyOldEntries->setObjectName(QStringLiteral("CopyOldEntries"));
    copyOldEntries->hide();
    form->addRow(QStringLiteral("サーバーのアドレス(&A):"), serverAddress);
    form->addRow(QStringLiteral("ユーザー名(&U):"), userName);
    form->addRow(QStringLiteral("パスワード(&P):"), password);
    form->addRow(QString(), findCalendarsButton);
    form->addRow(QStringLiteral("カレンダー(&C):"), calendarList);
    form->addRow(QStringLiteral("同期の間隔（分）(&M):"), interval);
    form->addRow(QStringLiteral("両方を残した予定:"), conflictList);
    resetStateButton = new QPushButton(QStringLiteral("同期の状態をやり直す(&R)"), this);
    resetStateButton->setObjectName(QStringLiteral("ResetState"));
    form->addRow(QString(), resetStateButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(copyOldEntries);
    layout->addWidget(message);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SyncSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SyncSettingsDialog::reject);
    connect(findCalendarsButton, &QPushButton::clicked, this, &SyncSettingsDialog::findCalendars);
    connect(calendarList, &QListWidget::currentItemChanged, this,
            &SyncSettingsDialog::calendarPicked);
    connect(resetStateButton, &QPushButton::clicked, this, &SyncSettingsDialog::resetState);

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
        message->setText(unreadableStateText(context.home));
    } catch (const DiaryError& e) {
        message->setText(QString::fromStdString(e.description()));
    }
    resize(520, 480);
}

void SyncSettingsDialog::resetState() {
    const MsgAnswer answer = context_.boxes.show(
        this,
        QStringLiteral(
            "同期の状態をやり直しますか？\n今の状態のファイルは脇に置いて残し、次の同期で日"
            "記とサーバーの予定を改めて突き合わせます。同じ予定が二重になることはあり"
            "ません。"),
        QString(), MsgIcon::Question, MsgButtons::OkCancel);
    if (answer != MsgAnswer::Ok) return;
    try {
        resetSyncState(context_.home);
        message->setText(
            QStringLiteral("同期の状態をやり直しました。次の同期で、日記とサーバーの予定を改めて突"
                           "き合わせます。"));
    } catch (const SyncError& e) {
        message->setText(QString::fromStdString(e.what()));
    } catch (const DiaryError& e) {
        message->setText(QString::fromStdString(e.description()));
    }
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
        message->setText(CalDavClient::refusalOfAddress());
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

QString SyncSettingsDialog::switchingFrom() const {
    const QListWidgetItem* item = calendarList->currentItem();
    if (item == nullptr) return {};
    try {
        const std::string synced = loadState(context_.home).calendarUrl;
        const std::string picked = item->data(Qt::UserRole).toUrl().toString().toStdString();
        if (!synced.empty() && synced != picked) return QString::fromStdString(synced);
    } catch (const DiaryError&) {
        // A damaged state is reported by the sync; it names no calendar to switch from.
    }
    return {};
}

void SyncSettingsDialog::calendarPicked() {
    const QString from = switchingFrom();
    copyOldEntries->setVisible(!from.isEmpty());
    if (from.isEmpty()) return;
    message->setText(
        QStringLiteral(
            "別のカレンダーに切り替えます。チェックすると、今までのカレンダーから来た予定も"
            "新しいカレンダーに送ります。チェックしないと、それらを日記から外します（今まで"
            "のカレンダー %1 には残ります）。")
            .arg(from));
    // The longer message is shown whole.
    const int needed = layout()->minimumSize().height();
    if (height() < needed) resize(width(), needed);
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
    // A sync running in the background would write the old calendar's state after the switch.
    const std::unique_ptr<SingleInstance> syncing =
        SingleInstance::onFile(syncFolder(context_.home) / "lock", SingleInstance::Holder::Sync);
    if (!switchingFrom().isEmpty() && !syncing->acquire()) {
        message->setText(QStringLiteral("同期中です。終わってからもう一度 OK を押してください。"));
        return;
    }
    try {
        if (!switchingFrom().isEmpty()) {
            switchCalendar(context_.store->files(), account.calendar.toString().toStdString(),
                           copyOldEntries->isChecked() ? CalendarSwitch::CopyOldEntries
                                                       : CalendarSwitch::LeaveOldEntries);
        }
        saveAccount(context_.home, account);
    } catch (const DiaryError& e) {
        message->setText(QString::fromStdString(e.description()));
        return;
    }
    SyncController::setIntervalMinutes(context_, interval->value());
    QDialog::accept();
}

}  // namespace diary::sync
