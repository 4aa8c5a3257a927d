#include "sync/qt_sync_account.h"

#include <qt6keychain/keychain.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "base/diary_error.h"
#include "platform/secret_memory.h"
#include "storage/own_files.h"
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

void saveAccount(const fs::path& home, const Account& given) {
    const Account account = accountOf(given.calendar, given.user);
    SyncState state;
    try {
        state = loadState(home);
    } catch (const DiaryError&) {
        // Setting the account up again is a way out of a damaged state too: the new
        // account starts from a state of its own.
        setStateAside(home);
    }
    const std::string url = account.calendar.toString().toStdString();
    if (state.calendarUrl != url) {
        state = {};
        state.calendarUrl = url;
    }
    saveState(home, state);  // makes the folder, owner-only
    const std::string text = "calendar=" + url + "\nuser=" + account.user.toStdString() + "\n";
    // Owner-only from the first byte, replaced in one step.
    storage::writeOwnFile(accountFile(home), text);
}

std::vector<fs::path> setStateAside(const fs::path& home) {
    const std::string stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
    std::vector<fs::path> from;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(syncFolder(home), ec)) {
        // The state's files: "state" and "token", and any file of the state's store that
        // bears its name; not those already kept aside, nor temporary ones.
        const std::string name = entry.path().filename().string();
        const bool ofState = name == "state" || name == "token" || name.starts_with("state.") ||
                             name.starts_with("state-");
        if (ofState && name.find(".damaged-") == std::string::npos && !name.ends_with(".tmp"))
            from.push_back(entry.path());
    }
    std::vector<fs::path> kept;
    for (const fs::path& file : from) {
        fs::path aside = file;
        aside += ".damaged-" + stamp;
        for (int n = 2; fs::exists(aside, ec); ++n) {
            aside = file;
            aside += ".damaged-" + stamp + "-" + std::to_string(n);
        }
        fs::rename(file, aside, ec);
        if (ec) throw fileError(ec, file);
        kept.push_back(aside);
    }
    return kept;
}

QString unreadableStateText(const fs::path& home) {
    try {
        loadState(home);
        return {};
    } catch (const DiaryError& e) {
        return QStringLiteral("同期の状態（") +
               QString::fromStdU16String(stateFilePath(home).u16string()) +
               QStringLiteral("）を読めません：") + QString::fromStdString(e.description()) +
               QStringLiteral(
                   "\n「同期の設定」の「同期の状態をやり直す」（または rukanote "
                   "--sync-reset）で、このファイルを脇に置いて、日記とサーバーの予定を改めて"
                   "突き合わせられます（同じ予定が二重になることはありません）。");
    }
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
    keepSecretsOutOfCoreDumps();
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
    keepSecretsOutOfCoreDumps();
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
