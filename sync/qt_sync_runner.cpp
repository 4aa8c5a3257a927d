#include "sync/qt_sync_runner.h"

#include <QDateTime>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

#include "base/diary_error.h"
#include "platform/clock.h"
#include "platform/secret_memory.h"
#include "platform/single_instance.h"
#include "sync/qt_caldav_client.h"
#include "sync/sync_paths.h"
#include "sync/sync_state.h"

namespace diary::sync {
namespace fs = std::filesystem;

namespace {

void say(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// The sync's own lock: one sync of a diary at a time, the program's and a command line's
// alike. The system lets go of the lock of a process that died (killed during a sync).
std::unique_ptr<SingleInstance> takeSyncLock(const fs::path& home) {
    std::error_code ec;
    fs::create_directories(syncFolder(home), ec);
    std::unique_ptr<SingleInstance> lock =
        SingleInstance::onFile(syncFolder(home) / "lock", SingleInstance::Holder::Sync);
    if (!lock->acquire()) {
        if (lock->refusal().kind != SingleInstance::Refusal::Kind::Held)
            throw SyncError(SyncError::Kind::Refused, refusalText(*lock));
        // Only a sync takes this lock: in this program or in a --sync.
        const long pid = lock->refusal().pid;
        throw SyncError(SyncError::Kind::Refused,
                        "この日記の同期はすでに実行中です" +
                            (pid > 0 ? "（プロセス番号 " + std::to_string(pid) + "）" : "") + "。");
    }
    return lock;
}

}  // namespace

std::vector<fs::path> resetSyncState(const fs::path& home) {
    const std::unique_ptr<SingleInstance> lock = takeSyncLock(home);
    return setStateAside(home);
}

SyncRun runSync(const fs::path& home, const Account& account, const QString& password,
                const RunHooks& hooks) {
    SyncRun run;
    try {
        if (!CalDavClient::isAllowedUrl(account.calendar)) {
            throw SyncError(SyncError::Kind::Refused,
                            CalDavClient::refusalOfAddress().toStdString());
        }
        std::error_code ec;
        fs::create_directories(syncFolder(home), ec);
        const std::unique_ptr<SingleInstance> lock = takeSyncLock(home);
        CalDavClient client(account.calendar, {account.user, password});
        client.setCancel(hooks.cancel);
        SyncOptions options;
        options.withFiles = hooks.withFiles;
        options.files = hooks.files;
        options.calendarUrl = account.calendar.toString().toStdString();
        options.today = SystemClock().today();
        options.nowUtc = QDateTime::currentSecsSinceEpoch();
        options.newUid = randomUid;
        run.report = synchronize(home, client, options);
        run.hrefsLeftOut = client.hrefsLeftOut();
        run.ok = true;
    } catch (const SyncError& e) {
        run.kind = e.kind();
        run.message = QString::fromStdString(e.what());
    } catch (const DiaryError& e) {
        run.kind = SyncError::Kind::Refused;
        run.message = QStringLiteral("日記のファイルを同期できません：") +
                      QString::fromStdString(e.description());
        // A state that cannot be read fails every sync until it is set aside: said so,
        // with the way out.
        if (QString damaged = unreadableStateText(home); !damaged.isEmpty()) {
            run.message = damaged;
            run.stateUnreadable = true;
        }
    } catch (const std::exception& e) {
        run.kind = SyncError::Kind::Server;
        run.message = QString::fromStdString(e.what());
    }
    return run;
}

QStringList noticesOf(const SyncRun& run) {
    QStringList out;
    if (run.hrefsLeftOut > 0) {
        out << QStringLiteral(
                   "サーバーが返した %1 件の予定は、アドレスがカレンダーの外を指していたため"
                   "使いませんでした。")
                   .arg(run.hrefsLeftOut);
    }
    for (const std::string& line : run.report.unreadable) {
        out << QStringLiteral("読めなかった予定（サーバーに残しました）：") +
                   QString::fromStdString(line);
    }
    return out;
}

int runSyncCommandLine(const QStringList& arguments, const fs::path& home) {
    if (arguments.contains(QStringLiteral("--sync-reset"))) {
        try {
            const std::vector<fs::path> kept = resetSyncState(home);
            QString text = QStringLiteral(
                "同期の状態をやり直しました。次の同期で、日記とサーバーの予定を改めて突き合わせます"
                "。");
            for (const fs::path& file : kept)
                text += QStringLiteral("\n  脇に置いたファイル: ") +
                        QString::fromStdU16String(file.u16string());
            say(text);
            return 0;
        } catch (const SyncError& e) {
            say(QString::fromStdString(e.what()));
        } catch (const DiaryError& e) {
            say(QString::fromStdString(e.description()));
        }
        return 1;
    }
    const qsizetype accountAt = arguments.indexOf(QStringLiteral("--sync-account"));
    if (accountAt >= 0) {
        const QUrl address =
            accountAt + 1 < arguments.size() ? QUrl(arguments[accountAt + 1]) : QUrl();
        const QString user = accountAt + 2 < arguments.size() &&
                                     !arguments[accountAt + 2].startsWith(QLatin1String("--"))
                                 ? arguments[accountAt + 2]
                                 : QString();
        const Account account = accountOf(address, user);
        if (address.isEmpty() || account.user.isEmpty()) {
            say(
                QStringLiteral("使い方: rukanote --home DIR --sync-account URL USER "
                               "[--copy-old|--leave-old]（パスワードは標準入力から）"));
            return 2;
        }
        if (!CalDavClient::isAllowedUrl(account.calendar)) {
            say(CalDavClient::refusalOfAddress());
            return 2;
        }
        // Another calendar than the one the diary is synced with: the user says what becomes
        // of the entries of the old one, as the settings dialog asks.
        const bool copyOld = arguments.contains(QStringLiteral("--copy-old"));
        const bool leaveOld = arguments.contains(QStringLiteral("--leave-old"));
        std::string synced;
        try {
            synced = loadState(home).calendarUrl;
        } catch (const DiaryError&) {
            // A damaged state names no calendar; the sync reports it.
        }
        const std::string picked = account.calendar.toString().toStdString();
        const bool switching = !synced.empty() && synced != picked;
        if (switching && copyOld == leaveOld) {
            say(QStringLiteral(
                    "日記は今 %1 と同期しています。今までのカレンダーから来た予定を新しい"
                    "カレンダーにも送るなら --copy-old を、日記から外す（今までのカレン"
                    "ダーには残ります）なら --leave-old を付けてください。")
                    .arg(QString::fromStdString(synced)));
            return 2;
        }
        keepSecretsOutOfCoreDumps();
        std::string line;
        std::getline(std::cin, line);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A password written in the address serves when none is given, and is kept only
        // where every password is.
        const QString password = line.empty() ? address.password() : QString::fromStdString(line);
        if (password.isEmpty()) {
            say(QStringLiteral("パスワードを標準入力から渡してください。"));
            return 2;
        }
        try {
            CalDavClient client(account.calendar, {account.user, password});
            const std::vector<CalendarInfo> found = client.discover(account.calendar);
            const QUrl given = account.calendar.adjusted(QUrl::StripTrailingSlash);
            const bool isCalendar =
                std::any_of(found.begin(), found.end(), [&](const CalendarInfo& c) {
                    return c.url.adjusted(QUrl::StripTrailingSlash) == given;
                });
            if (!isCalendar) {
                QString text = QStringLiteral("このアドレスは予定のカレンダーではありません。");
                if (!found.empty()) text += QStringLiteral("次のカレンダーがあります：");
                for (const CalendarInfo& c : found)
                    text += QStringLiteral("\n  ") + c.url.toString();
                say(text);
                return 1;
            }
        } catch (const SyncError& e) {
            say(QString::fromStdString(e.what()));
            return 1;
        }
        const auto where = PasswordStore::save(account, password, true);
        if (!where) {
            say(QStringLiteral("パスワードを保存できませんでした。"));
            return 1;
        }
        // A sync running meanwhile would write the old calendar's state after the switch.
        const std::unique_ptr<SingleInstance> syncing =
            SingleInstance::onFile(syncFolder(home) / "lock", SingleInstance::Holder::Sync);
        if (switching && !syncing->acquire()) {
            say(QStringLiteral(
                "この日記の同期が実行中です。終わってからもう一度設定してください。"));
            return 1;
        }
        try {
            // From the command line no window runs: a store of this command's own.
            store::DiaryFiles files(home);
            if (switching)
                switchCalendar(
                    files, picked,
                    copyOld ? CalendarSwitch::CopyOldEntries : CalendarSwitch::LeaveOldEntries);
            saveAccount(home, account);
        } catch (const DiaryError& e) {
            say(QString::fromStdString(e.description()));
            return 1;
        }
        if (*where == PasswordStore::Where::OwnerOnlyFile) {
            say(QStringLiteral("パスワードの保管庫が見つからないため、パスワードをあなただけが読め"
                               "るファイル ") +
                PasswordStore::fallbackFile(account) + QStringLiteral(" に保存しました。"));
        }
        return 0;
    }

    const std::optional<Account> account = loadAccount(home);
    if (!account) {
        say(QStringLiteral(
            "同期の設定がありません。先に --sync-account で同期先を設定してください。"));
        return 2;
    }
    const std::optional<QString> password = PasswordStore::load(*account);
    if (!password) {
        say(QStringLiteral(
            "同期のパスワードが見つかりません。--sync-account でもう一度設定してください。"));
        return 2;
    }
    const SyncRun run = runSync(home, *account, *password);
    if (!run.ok) {
        say(QStringLiteral("同期できませんでした：") + run.message);
        return 1;
    }
    for (const std::string& line : run.report.conflicts) say(QString::fromStdString(line));
    for (const QString& line : noticesOf(run)) say(line);
    const SyncReport& r = run.report;
    std::printf("%s\n", QStringLiteral("同期しました（サーバーへ %1 件、サーバーから削除 %2 "
                                       "件、日記へ %3 件、日記から削除 %4 件）")
                            .arg(r.uploaded)
                            .arg(r.removedRemote)
                            .arg(r.written)
                            .arg(r.removedLocal)
                            .toUtf8()
                            .constData());
    return 0;
}

}  // namespace diary::sync
