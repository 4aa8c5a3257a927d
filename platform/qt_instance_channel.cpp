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
#ifdef _WIN32
#include <windows.h>
#endif

namespace diary {
namespace {

#if defined(RUKANOTE_SESSION_BUS)
const QString kPath = QStringLiteral("/jp/rukanote/RukaNote/Instance");
const QString kInterface = QStringLiteral("jp.rukanote.RukaNote.Instance");
#elif defined(RUKANOTE_LOCAL_SOCKET)
// One request a connection, one line: "show", or "import " and the file's path in UTF-8.
const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kImport = QByteArrayLiteral("import ");
// A request longer than the longest path Windows allows (32767 UTF-16 units, 3 bytes
// each at most) is no request of the program's.
constexpr qint64 kLongestRequest = 3 * 32767 + 16;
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

void InstanceChannel::Import(const QString& calendarFile) {
    if (!calendarFile.isEmpty()) emit importAsked(calendarFile);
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
                // One request; anything longer is dropped with its connection.
                if (socket->bytesAvailable() > kLongestRequest) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) return;
                const QByteArray line = socket->readLine();
                socket->disconnectFromServer();
                if (line == kShow) {
                    Show();
                } else if (line.startsWith(kImport) && line.endsWith('\n')) {
                    Import(QString::fromUtf8(line.mid(kImport.size()).chopped(1)));
                }
            });
        }
    });
    QLocalServer::removeServer(name_);
    return server_->listen(name_);
#else
    return false;
#endif
}

bool InstanceChannel::askToShow(const std::filesystem::path& home, const QString& calendarFile,
                                int waitMs) {
    const QString name = channelName(home);
    const QDeadlineTimer deadline(waitMs);
#ifdef _WIN32
    // Windows lets only the program the user started last bring a window to the front:
    // this start passes that on, or the running program's window would only flash in the
    // taskbar.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
#if defined(RUKANOTE_SESSION_BUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    while (true) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            name, kPath, kInterface,
            calendarFile.isEmpty() ? QStringLiteral("Show") : QStringLiteral("Import"));
        if (!calendarFile.isEmpty()) call << calendarFile;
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
            socket.write(calendarFile.isEmpty() ? kShow : kImport + calendarFile.toUtf8() + '\n');
            const bool written = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return written;
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(100);
    }
#else
    (void)deadline;
    (void)calendarFile;
    return false;
#endif
}

}  // namespace diary

#include "moc_qt_instance_channel.cpp"
