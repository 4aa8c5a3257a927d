#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <vector>

// The account a diary syncs with, and where its password is kept.
namespace diary::sync {

// The calendar and the user name, kept in the sync folder beside the diary (the password
// never is).
struct Account {
    QUrl calendar;
    QString user;
};

// The account of an address as the user gave it: a user name written in the address
// ("https://bob:secret@host/cal/") is the user when none is given, and the user info never
// stays in the address, whose password would otherwise be kept in the clear.
Account accountOf(const QUrl& address, const QString& user);

std::optional<Account> loadAccount(const std::filesystem::path& home);
// Also forgets the state of a previous calendar, whose events this one does not have, and
// sets a state that cannot be read aside.
void saveAccount(const std::filesystem::path& home, const Account& account);

// Sets the sync's state aside: its files (the state and its token) are renamed to
// "<name>.damaged-<yyyymmdd-hhmmss>" beside them, kept for a look, so that the next sync
// pairs the diary's records with the server's events afresh, as a first sync does (a
// record and an event alike are paired, not doubled). Returns the files as kept aside.
// The caller holds the sync's lock, or no sync can run.
std::vector<std::filesystem::path> setStateAside(const std::filesystem::path& home);

// What to say when the sync's state cannot be read (damaged, or something in its place):
// what is wrong and how to go on; empty when it can be read.
QString unreadableStateText(const std::filesystem::path& home);

// The password of an account: in the desktop's secret store (QtKeychain), or, where no
// secret store answers, in a file readable by its owner only in the user's configuration
// folder (never in the diary's folder). The calls wait for the store in an event loop of
// their own, on the program's main thread only (the store's jobs run on the thread of the
// first one).
class PasswordStore {
  public:
    enum class Where { SecretStore, OwnerOnlyFile };

    // Keeps the password in the secret store, or with `allowFile` in the file when the
    // store does not answer; nullopt when neither was possible.
    static std::optional<Where> save(const Account& account, const QString& password,
                                     bool allowFile);
    // From the secret store, else from the file; nullopt when neither has it.
    static std::optional<QString> load(const Account& account);
    // The file used where there is no secret store.
    static QString fallbackFile(const Account& account);
};

}  // namespace diary::sync
