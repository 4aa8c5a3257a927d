#include "reminders/qt_notice_delivery.h"

#ifdef RUKANOTE_SESSION_BUS
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace diary::reminders {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kOpen = QStringLiteral("open");
const QString kSnooze = QStringLiteral("snooze");
const QString kQuit = QStringLiteral("quit");
const QString kRunningTitle = QStringLiteral("ルカノートは通知のために動いています");
const QString kRunningBody = QStringLiteral(
    "ウィンドウを閉じても、予定の通知のために動き続けます。もう一度起動するとウィンドウが開きます"
    "。");

QString qText(const std::string& s) {
    return QString::fromStdString(s);
}

// The small window of last resort: the notice and the same two actions as on the desktop.
class NoticeWindow : public QDialog {
  public:
    NoticeWindow(const Notice& notice, NoticeDelivery& delivery) {
        setObjectName(QStringLiteral("NoticeWindow"));
        setAttribute(Qt::WA_DeleteOnClose);
        // Closing it with the weekly window closed to the background must not end the
        // program, as closing the last window would.
        setAttribute(Qt::WA_QuitOnClose, false);
        setWindowFlag(Qt::WindowStaysOnTopHint);
        setWindowTitle(QStringLiteral("ルカノート"));
        auto* title = new QLabel(qText(notice.title), this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* body = new QLabel(qText(notice.body), this);
        body->setTextFormat(Qt::PlainText);
        title->setTextFormat(Qt::PlainText);
        auto* open = new QPushButton(QStringLiteral("開く"), this);
        open->setObjectName(QStringLiteral("open"));
        auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(open);
        if (notice.kind == NoticeKind::Before) {
            auto* again = new QPushButton(QStringLiteral("5 分後にもう一度"), this);
            again->setObjectName(QStringLiteral("snooze"));
            buttons->addWidget(again);
            connect(again, &QPushButton::clicked, this, [this, &delivery, notice] {
                emit delivery.snoozeAsked(notice.entries.front());
                close();
            });
        }
        buttons->addWidget(closeButton);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(body);
        layout->addLayout(buttons);
        connect(open, &QPushButton::clicked, this, [this, &delivery, notice] {
            if (!notice.entries.empty()) emit delivery.openAsked(notice.entries.front());
            close();
        });
        connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    }
};

}  // namespace

NoticeDelivery::NoticeDelivery(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("NoticeDelivery"));
#ifdef RUKANOTE_SESSION_BUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // Given the service's name, the connection takes these signals only from the service's
    // present owner: another program on the bus cannot press 「開く」 for the user.
    bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                SLOT(onNotificationClosed(uint, uint)));
#endif
}

void NoticeDelivery::setTray(QSystemTrayIcon* tray) {
    if (tray_) disconnect(tray_, nullptr, this, nullptr);
    tray_ = tray;
    if (!tray) return;
    connect(tray, &QSystemTrayIcon::messageClicked, this, [this] {
        if (trayNotice_ && !trayNotice_->entries.empty()) {
            emit openAsked(trayNotice_->entries.front());
        }
    });
}

void NoticeDelivery::deliver(const Notice& notice) {
#ifndef RUKANOTE_SESSION_BUS
    showWithoutService(notice);
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showWithoutService(notice);
        return;
    }
    if (capabilities_) {
        notifyOnBus(notice);
        return;
    }
    // The capabilities tell whether the body is read as markup; asked once, without
    // waiting for the answer.
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                            QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, notice] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            showWithoutService(notice);
            return;
        }
        capabilities_ = reply.value();
        notifyOnBus(notice);
    });
#endif
}

void NoticeDelivery::notifyOnBus(const Notice& notice) {
#ifdef RUKANOTE_SESSION_BUS
    QString body = qText(notice.body);
    // A server that reads markup would take a "<" or "&" of the diary's text as a tag.
    if (capabilities_->contains(QStringLiteral("body-markup"))) body = body.toHtmlEscaped();
    QStringList actions;
    if (!notice.entries.empty()) actions << kOpen << QStringLiteral("開く");
    if (notice.kind == NoticeKind::Before) actions << kSnooze << QStringLiteral("5 分後にもう一度");
    sendNotify(
        qText(notice.title), body, actions, [this, notice](uint id) { shown_.insert(id, notice); },
        [this, notice] { showWithoutService(notice); });
#else
    showWithoutService(notice);
#endif
}

void NoticeDelivery::sendNotify(const QString& title, const QString& body,
                                const QStringList& actions, std::function<void(uint)> shown,
                                std::function<void()> failed) {
#ifdef RUKANOTE_SESSION_BUS
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("jp.rukanote.RukaNote"));
    hints.insert(QStringLiteral("category"), QStringLiteral("x-rukanote.reminder"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("ルカノート") << uint(0) << QStringLiteral("jp.rukanote.RukaNote")
         << title << body << actions << hints << int(-1);
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, shown = std::move(shown), failed = std::move(failed)] {
                watcher->deleteLater();
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    failed();
                    return;
                }
                shown(reply.value());
            });
#else
    (void)title, (void)body, (void)actions, (void)shown;
    failed();
#endif
}

void NoticeDelivery::tellRunningInBackground() {
#ifdef RUKANOTE_SESSION_BUS
    if (QDBusConnection::sessionBus().isConnected()) {
        sendNotify(
            kRunningTitle, kRunningBody, {kQuit, QStringLiteral("終了")},
            [this](uint id) { runningId_ = id; }, [this] { showRunningWithoutService(); });
        return;
    }
#endif
    showRunningWithoutService();
}

void NoticeDelivery::showRunningWithoutService() {
    auto* box =
        new QMessageBox(QMessageBox::Information, QStringLiteral("ルカノート"),
                        kRunningTitle + QStringLiteral("\n") + kRunningBody, QMessageBox::Close);
    box->setObjectName(QStringLiteral("RunningNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    QPushButton* quit = box->addButton(QStringLiteral("終了"), QMessageBox::DestructiveRole);
    connect(quit, &QPushButton::clicked, this, &NoticeDelivery::quitAsked);
    box->show();
}

void NoticeDelivery::showWithoutService(const Notice& notice) {
    if (tray_ && tray_->isVisible() && QSystemTrayIcon::supportsMessages()) {
        trayNotice_ = notice;
        tray_->showMessage(qText(notice.title), qText(notice.body), tray_->icon(), 30000);
        return;
    }
    auto* window = new NoticeWindow(notice, *this);
    window->show();
}

void NoticeDelivery::onActionInvoked(uint id, const QString& action) {
    if (runningId_ && id == *runningId_) {
        if (action == kQuit) emit quitAsked();
        return;
    }
    const auto found = shown_.constFind(id);
    if (found == shown_.constEnd() || found->entries.empty()) return;
    const Entry entry = found->entries.front();
    if (action == kOpen || action == QLatin1String("default")) emit openAsked(entry);
    if (action == kSnooze && found->kind == NoticeKind::Before) emit snoozeAsked(entry);
}

void NoticeDelivery::onNotificationClosed(uint id, uint) {
    shown_.remove(id);
}

}  // namespace diary::reminders

#include "moc_qt_notice_delivery.cpp"
