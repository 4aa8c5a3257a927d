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
#include "platform/qt_app_context.h"
#include "platform/qt_message_boxes.h"
#include "sync/qt_caldav_client.h"
#include "sync/qt_sync_account.h"
#include "sync/qt_sync_controller.h"
#include "sync/sync_engine.h"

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
    ServerAddress = new QLineEdit(this);
    ServerAddress->setObjectName(QStringLiteral("ServerAddress"));
    ServerAddress->setPlaceholderText(QStringLiteral("https://"));
    UserName = new QLineEdit(this);
    UserName->setObjectName(QStringLiteral("UserName"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    FindCalendars = new QPushButton(QStringLiteral("カレンダーを探す(&F)"), this);
    FindCalendars->setObjectName(QStringLiteral("FindCalendars"));
    Calendars = new QListWidget(this);
    Calendars->setObjectName(QStringLiteral("Calendars"));
    Interval = new QSpinBox(this);
    Interval->setObjectName(QStringLiteral("Interval"));
    Interval->setRange(1, 24 * 60);
    Interval->setValue(SyncController::intervalMinutes(context));
    Conflicts = new QListWidget(this);
    Conflicts->setObjectName(QStringLiteral("Conflicts"));
    Message = new QLabel(this);
    Message->setObjectName(QStringLiteral("Message"));
    Message->setWordWrap(true);
    form->addRow(QStringLiteral("サーバーのアドレス(&A):"), ServerAddress);
    form->addRow(QStringLiteral("ユーザー名(&U):"), UserName);
    form->addRow(QStringLiteral("パスワード(&P):"), Password);
    form->addRow(QString(), FindCalendars);
    form->addRow(QStringLiteral("カレンダー(&C):"), Calendars);
    form->addRow(QStringLiteral("同期の間隔（分）(&M):"), Interval);
    form->addRow(QStringLiteral("両方を残した予定:"), Conflicts);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Message);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &SyncSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SyncSettingsDialog::reject);
    connect(FindCalendars, &QPushButton::clicked, this, &SyncSettingsDialog::findCalendars);

    try {
        if (const std::optional<Account> account = loadAccount(context.home)) {
            ServerAddress->setText(account->calendar.toString());
            UserName->setText(account->user);
            auto* item = new QListWidgetItem(account->calendar.toString(), Calendars);
            item->setData(Qt::UserRole, account->calendar);
            Calendars->setCurrentItem(item);
        }
        for (const std::string& line : loadConflicts(context.home))
            Conflicts->addItem(QString::fromStdString(line));
    } catch (const DiaryError& e) {
        Message->setText(QString::fromStdString(e.description()));
    }
    resize(520, 480);
}

void SyncSettingsDialog::findCalendars() {
    const QUrl url = QUrl::fromUserInput(ServerAddress->text().trimmed());
    if (!CalDavClient::isAllowedUrl(url)) {
        Message->setText(
            QStringLiteral("サーバーのアドレスは https で始まる必要があります（http "
                           "はこのパソコンのサーバーだけです）。"));
        ServerAddress->setFocus();
        return;
    }
    std::vector<CalendarInfo> found;
    QString failure;
    const Credentials credentials{UserName->text(), Password->text()};
    runAside(this, [&] {
        try {
            CalDavClient client(url, credentials);
            found = client.discover(url);
        } catch (const SyncError& e) {
            failure = QString::fromStdString(e.what());
        }
    });
    Calendars->clear();
    if (!failure.isEmpty()) {
        Message->setText(failure);
        return;
    }
    for (const CalendarInfo& c : found) {
        auto* item = new QListWidgetItem(
            c.name.isEmpty() ? c.url.toString()
                             : c.name + QStringLiteral("  (") + c.url.toString() + QLatin1Char(')'),
            Calendars);
        item->setData(Qt::UserRole, c.url);
    }
    if (Calendars->count() > 0) Calendars->setCurrentRow(0);
    Message->setText(found.empty() ? QStringLiteral("予定のカレンダーが見つかりません。")
                                   : QStringLiteral("同期するカレンダーを選んでください。"));
}

void SyncSettingsDialog::accept() {
    QListWidgetItem* item = Calendars->currentItem();
    if (item == nullptr) {
        Message->setText(
            QStringLiteral("「カレンダーを探す」で同期するカレンダーを選んでください。"));
        return;
    }
    const Account account{item->data(Qt::UserRole).toUrl(), UserName->text()};
    if (!Password->text().isEmpty()) {
        std::optional<PasswordStore::Where> where =
            PasswordStore::save(account, Password->text(), false);
        if (!where) {
            const MsgAnswer answer = context_.boxes.show(
                this,
                QStringLiteral("パスワードの保管庫が見つかりません。\nパスワードを、あなただけが読"
                               "めるファイルに保存しますか？\n") +
                    PasswordStore::fallbackFile(account),
                QString(), MsgIcon::Question, MsgButtons::OkCancel);
            if (answer != MsgAnswer::Ok) return;
            where = PasswordStore::save(account, Password->text(), true);
        }
        if (!where) {
            Message->setText(QStringLiteral("パスワードを保存できませんでした。"));
            return;
        }
    } else if (!PasswordStore::load(account)) {
        Message->setText(QStringLiteral("パスワードを入力してください。"));
        Password->setFocus();
        return;
    }
    try {
        saveAccount(context_.home, account);
    } catch (const DiaryError& e) {
        Message->setText(QString::fromStdString(e.description()));
        return;
    }
    SyncController::setIntervalMinutes(context_, Interval->value());
    QDialog::accept();
}

}  // namespace diary::sync
