#include "sync/qt_sync_account.h"

#include <qt6keychain/keychain.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "storage/record_file.h"
#include "sync/sync_state.h"

namespace diary::sync {
namespace fs = std::filesystem;

namespace {

const QString kService = QStringLiteral("rukanote-sync");

fs::path accountFile(const fs::path& home) {
    return accountFilePath(home);
}

// One key per calendar and user: the password of another account is never handed out.
QString keyOf(const Account& account) {
    return account.user + QLatin1Char('@') + account.calendar.toString(QUrl::RemoveUserInfo);
}

template <class Job>
bool runJob(Job& job) {
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}

}  // namespace

Account accountOf(const QUrl& address, const QString& user) {
    return {address.adjusted(QUrl::RemoveUserInfo), user.isEmpty() ? address.userName() : user};
}

std::optional<Account> loadAccount(const fs::path& home) {
    if (!storage::filePresent(accountFile(home))) return std::nullopt;
    const QString text = QString::fromStdString(storage::readWholeFile(accountFile(home)));
    Account account;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("calendar="))) account.calendar = QUrl(line.mid(9));
        if (line.startsWith(QLatin1String("user="))) account.user = line.mid(5);
    }
    if (!account.calendar.isValid() || account.calendar.isEmpty()) return std::nullopt;
    return accountOf(account.calendar, account.user);
}

bool hasAccount(const fs::path& home) {
    return storage::filePresent(accountFile(home));
}

void saveAccount(const fs::path& home, const Account& given) {
    const Account account = accountOf(given.calendar, given.user);
    SyncState state = loadState(home);
    const std::string url = account.calendar.toString().toStdString();
    if (state.calendarUrl != url) {
        state = {};
        state.calendarUrl = url;
    }
    saveState(home, state);  // makes the folder, owner-only
    const std::string text = "calendar=" + url + "\nuser=" + account.user.toStdString() + "\n";
    storage::replaceWholeFile(accountFile(home), syncFolder(home) / "account.tmp", text,
                              storage::WhenMissing::Create);
    std::error_code ec;
    fs::permissions(accountFile(home), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::replace, ec);
}

QString PasswordStore::fallbackFile(const Account& account) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/rukanote");
    const QByteArray hash =
        QCryptographicHash::hash(keyOf(account).toUtf8(), QCryptographicHash::Sha256);
    return folder + QStringLiteral("/sync-password-") + QString::fromLatin1(hash.toHex().left(16));
}

std::optional<PasswordStore::Where> PasswordStore::save(const Account& account,
                                                        const QString& password, bool allowFile) {
    QKeychain::WritePasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyOf(account));
    job.setTextData(password);
    if (runJob(job)) {
        QFile::remove(fallbackFile(account));  // the store has it now
        return Where::SecretStore;
    }
    if (!allowFile) return std::nullopt;
    const QString file = fallbackFile(account);
    if (!QDir().mkpath(QFileInfo(file).path())) return std::nullopt;
    QFile::setPermissions(QFileInfo(file).path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSaveFile out(file);
    // Owner-only before a byte of the password is written.
    if (!out.open(QIODevice::WriteOnly) ||
        !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return std::nullopt;
    out.write(password.toUtf8());
    if (!out.commit()) return std::nullopt;
    return Where::OwnerOnlyFile;
}

std::optional<QString> PasswordStore::load(const Account& account) {
    QKeychain::ReadPasswordJob job(kService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(keyOf(account));
    if (runJob(job)) return job.textData();
    QFile in(fallbackFile(account));
    if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(in.readAll());
}

}  // namespace diary::sync
