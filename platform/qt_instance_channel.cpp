#include "platform/qt_instance_channel.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>

#if defined(RUKANOTE_SESSION_BUS)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#elif defined(RUKANOTE_LOCAL_SOCKET)
#include <QLocalServer>
#include <QLocalSocket>
#endif

namespace diary {
namespace {

#if defined(RUKANOTE_SESSION_BUS)
const QString kPath = QStringLiteral("/jp/rukanote/RukaNote/Instance");
const QString kInterface = QStringLiteral("jp.rukanote.RukaNote.Instance");
#elif defined(RUKANOTE_LOCAL_SOCKET)
const QByteArray kShow = QByteArrayLiteral("show\n");
#endif

}  // namespace

InstanceChannel::InstanceChannel(const std::filesystem::path& home, QObject* parent)
    : QObject(parent), name_(channelName(home)) {}

InstanceChannel::~InstanceChannel() {
#if defined(RUKANOTE_SESSION_BUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        bus.unregisterObject(kPath);
        bus.unregisterService(name_);
    }
#endif
}

QString InstanceChannel::channelName(const std::filesystem::path& home) {
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(home, ec);
    if (ec) canonical = home;
    const QByteArray hash =
        QCryptographicHash::hash(QString::fromStdWString(canonical.wstring()).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(24);
#if defined(RUKANOTE_SESSION_BUS)
    return QStringLiteral("jp.rukanote.RukaNote.Diary_") + QString::fromLatin1(hash);
#else
    return QStringLiteral("rukanote-") + QString::fromLatin1(hash);
#endif
}

void InstanceChannel::Show() {
    emit showAsked();
}

bool InstanceChannel::listen() {
#if defined(RUKANOTE_SESSION_BUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    if (!bus.registerObject(kPath, kInterface, this, QDBusConnection::ExportScriptableSlots)) {
        return false;
    }
    // The lock says this process is the diary's holder: a name still held by an earlier
    // one is taken over (it is on its way out).
    const auto reply =
        bus.interface()->registerService(name_, QDBusConnectionInterface::ReplaceExistingService,
                                         QDBusConnectionInterface::AllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
#elif defined(RUKANOTE_LOCAL_SOCKET)
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // One short request; anything else is dropped with its connection.
                if (socket->bytesAvailable() > 64) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) return;
                const bool show = socket->readLine() == kShow;
                socket->disconnectFromServer();
                if (show) emit showAsked();
            });
        }
    });
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
#else
    return false;
#endif
}

bool InstanceChannel::askToShow(const std::filesystem::path& home, int waitMs) {
    const QString name = channelName(home);
    const QDeadlineTimer deadline(waitMs);
#if defined(RUKANOTE_SESSION_BUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    while (true) {
        const QDBusMessage call =
            QDBusMessage::createMethodCall(name, kPath, kInterface, QStringLiteral("Show"));
        const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(100);
    }
#elif defined(RUKANOTE_LOCAL_SOCKET)
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(200)) {
            socket.write(kShow);
            const bool written = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return written;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(100);
    }
#else
    (void)deadline;
    return false;
#endif
}

}  // namespace diary
