#include "sync/qt_sync_controller.h"

#include <QApplication>
#include <QLabel>
#include <QSettings>
#include <QTime>
#include <chrono>
#include <future>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "store/diary_store.h"
#include "store/qt_series_store.h"
#include "sync/qt_sync_dialog.h"
#include "sync/sync_paths.h"
#include "week/week_window.h"

namespace diary::sync {

namespace {

const QString kIntervalKey = QStringLiteral("sync/intervalMinutes");
constexpr int kDefaultInterval = 15;
// A change is sent this long after the diary's last change, so that a run of edits is one
// sync.
constexpr std::chrono::milliseconds kDebounce{5000};

}  // namespace

SyncController::SyncController(WeekWindow& weekly, AppContext& context)
    : QObject(&weekly), weekly_(weekly), context_(context) {
    setObjectName(QStringLiteral("SyncController"));
    placeStatus();
    // By the signal's name: the sync module then links none of the weekly window's code,
    // which a Windows DLL would otherwise carry a copy of.
    connect(&weekly, SIGNAL(controlsRebuilt()), this, SLOT(placeStatus()));
    interval_.setTimerType(Qt::VeryCoarseTimer);
    connect(&interval_, &QTimer::timeout, this, &SyncController::syncNow);
    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounce);
    connect(&debounce_, &QTimer::timeout, this, &SyncController::syncNow);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &SyncController::syncNow);
    // Every change of the diary, whoever made it but this controller's own syncs: a dialog,
    // an import, an undo, another program.
    if (DiaryStore* store = context.store) {
        const auto changed = [this] {
            if (applying_) return;
            ++changesSeen_;
            debounce_.start();
        };
        connect(store, &DiaryStore::weekChanged, this, changed);
        connect(store, &DiaryStore::memoChanged, this, changed);
    }
    reschedule();
}

SyncController::~SyncController() {
    // A sync still running stops at its next request; what it did is in the state.
    cancelled_ = true;
    if (worker_.joinable()) worker_.join();
}

SyncController& SyncController::of(WeekWindow& weekly, AppContext& context) {
    if (auto* existing = weekly.findChild<SyncController*>(QStringLiteral("SyncController"),
                                                           Qt::FindDirectChildrenOnly))
        return *existing;
    return *new SyncController(weekly, context);
}

int SyncController::intervalMinutes(AppContext& context) {
    if (!context.userSettings) return kDefaultInterval;
    const int minutes = context.userSettings->value(kIntervalKey, kDefaultInterval).toInt();
    return minutes >= 1 ? minutes : kDefaultInterval;
}

void SyncController::setIntervalMinutes(AppContext& context, int minutes) {
    if (context.userSettings) context.userSettings->setValue(kIntervalKey, minutes);
}

void SyncController::reschedule() {
    interval_.start(std::chrono::minutes(intervalMinutes(context_)));
}

void SyncController::placeStatus() {
    QLabel* hint = weekly_.timeHint();
    if (!hint || !hint->parentWidget()) return;
    auto* label = new QLabel(hint->parentWidget());
    label->setObjectName(QStringLiteral("SyncStatus"));
    if (status_) {
        label->setText(status_->text());
        label->setToolTip(status_->toolTip());
    }
    const QRect h = hint->geometry();
    label->setGeometry(h.right() + 8, h.top(), h.width(), h.height());
    label->show();
    label->raise();
    status_ = label;
}

void SyncController::showStatus(const QString& text, const QString& detail) {
    if (!status_) return;
    status_->setText(text);
    status_->setToolTip(detail);
}

void SyncController::syncNow() {
    if (running_) {
        again_ = true;
        return;
    }
    std::optional<Account> account;
    try {
        account = loadAccount(context_.home);
    } catch (const DiaryError& e) {
        // An account file that cannot be read (a folder, no right to read it) is a failed
        // sync like any other: said in the status, tried again later.
        SyncRun failed;
        failed.kind = SyncError::Kind::Refused;
        failed.message =
            QStringLiteral("同期の設定を読めません：") + QString::fromStdString(e.description());
        running_ = true;
        finished(failed);
        return;
    }
    if (!account) return;
    running_ = true;
    debounce_.stop();
    retry_.stop();
    showStatus(QStringLiteral("同期中…"));
    if (worker_.joinable()) worker_.join();
    const std::filesystem::path home = context_.home;
    store::DiaryFiles* files = context_.store ? &context_.store->files() : nullptr;
    // The secret store's jobs run on the thread of the first one: the window's.
    const std::optional<QString> password = PasswordStore::load(*account);
    worker_ = std::thread([this, home, files, account = *account, password] {
        SyncRun run;
        if (!password) {
            run.message =
                QStringLiteral("パスワードが見つかりません。「同期の設定」で入力してください。");
            run.kind = SyncError::Kind::Unauthorized;
        } else {
            RunHooks hooks;
            hooks.cancel = &cancelled_;
            hooks.withFiles = [this](const std::function<void()>& work) { runFileWork(work); };
            hooks.files = files;
            run = runSync(home, account, *password, hooks);
        }
        QMetaObject::invokeMethod(
            this, [this, run] { finished(run); }, Qt::QueuedConnection);
    });
}

// On the worker: hands the work to the window's thread and waits for it there. It runs
// when no dialog is open, as a dialog may hold the number of a record in its week file.
void SyncController::runFileWork(const std::function<void()>& work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finishedWork = done->get_future();
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [this, work, done, attempt] {
        if (cancelled_) {
            done->set_value();
            return;
        }
        if (QApplication::activeModalWidget() != nullptr) {
            QTimer::singleShot(500, this, *attempt);
            return;
        }
        // Nothing may leave this queued call: an exception would end the program, and the
        // worker would wait for ever. The work's failure goes back to the worker. What the
        // sync writes goes through the store, which tells the windows.
        std::exception_ptr failure;
        applying_ = true;
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        applying_ = false;
        if (failure) {
            done->set_exception(failure);
        } else {
            done->set_value();
        }
    };
    QMetaObject::invokeMethod(this, *attempt, Qt::QueuedConnection);
    while (finishedWork.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (cancelled_) throw SyncError(SyncError::Kind::Network, "同期を中止しました。");
    }
    *attempt = nullptr;  // breaks the cycle of the retrying function
    if (cancelled_) throw SyncError(SyncError::Kind::Network, "同期を中止しました。");
    finishedWork.get();  // the work's own failure
}

void SyncController::finished(const SyncRun& run) {
    running_ = false;
    if (run.ok) {
        failures_ = 0;
        QString text =
            QStringLiteral("同期済み ") + QTime::currentTime().toString(QStringLiteral("HH:mm"));
        if (!run.report.conflicts.empty()) {
            text += QStringLiteral("（両方を残した予定 %1 件）").arg(run.report.conflicts.size());
        }
        showStatus(text, noticesOf(run).join(QLatin1Char('\n')));
    } else {
        showStatus(QStringLiteral("同期できません"), run.message);
        // The next try waits longer after each failure, up to the interval.
        ++failures_;
        const int minutes = std::min(intervalMinutes(context_), 1 << std::min(failures_ - 1, 6));
        retry_.start(std::chrono::minutes(minutes));
    }
    if (again_) {
        again_ = false;
        syncNow();
    }
}

void LinkedSyncService::openSettings(WeekWindow& weekly, AppContext& context) {
    SyncSettingsDialog dialog(context, &weekly);
    if (dialog.exec() == QDialog::Accepted) {
        SyncController& controller = SyncController::of(weekly, context);
        controller.reschedule();
        controller.syncNow();
    }
}

void LinkedSyncService::syncNow(WeekWindow& weekly, AppContext& context) {
    std::error_code ec;
    if (!std::filesystem::exists(accountFilePath(context.home), ec) && !ec) {
        openSettings(weekly, context);
        return;
    }
    SyncController::of(weekly, context).syncNow();
}

int LinkedSyncService::commandLine(const QStringList& arguments,
                                   const std::filesystem::path& home) {
    return runSyncCommandLine(arguments, home);
}

}  // namespace diary::sync
