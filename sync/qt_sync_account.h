#pragma once

#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>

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
// Also forgets the state of a previous calendar, whose events this one does not have.
void saveAccount(const std::filesystem::path& home, const Account& account);
bool hasAccount(const std::filesystem::path& home);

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
