#include "reminders/qt_reminder_service.h"

#include <QCoreApplication>
#ifdef RUKANOTE_SESSION_BUS
#include <QDBusConnection>
#endif
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTime>
#include <algorithm>

#include "base/diary_error.h"
#include "platform/clock.h"
#include "platform/qt_clock_change.h"
#include "reminders/qt_notice_delivery.h"
#include "reminders/qt_reminder_settings.h"
#include "reminders/reminder_entries.h"
#include "storage/own_files.h"
#include "storage/week_file.h"
#include "store/diary_store.h"
#include "sync/sync_paths.h"

namespace diary::reminders {
namespace {

constexpr LocalSeconds kLongestWait = 60;

QString qPath(const std::filesystem::path& p) {
    return QString::fromStdWString(p.wstring());
}

}  // namespace

ReminderService::ReminderService(std::filesystem::path home, const Clock& clock,
                                 QSettings* settings, DiaryStore* store, QObject* parent)
    : QObject(parent),
      home_(std::move(home)),
      clock_(clock),
      settings_(settings),
      delivery_(new NoticeDelivery(this)),
      watcher_(new QFileSystemWatcher(this)) {
    setObjectName(QStringLiteral("ReminderService"));
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &ReminderService::replan);
    changed_.setSingleShot(true);
    changed_.setInterval(200);
    connect(&changed_, &QTimer::timeout, this, &ReminderService::replan);
    // The changes of one write (the files of an import, the alarms after a sync's
    // records) gather into one pass.
    const auto fileChanged = [this] { changed_.start(); };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, fileChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, fileChanged);
    if (store) {
        connect(store, &DiaryStore::weekChanged, this, [this] {
            ++changesSeen_;
            changed_.start();
        });
    }
    connect(delivery_, &NoticeDelivery::openAsked, this, &ReminderService::openAsked);
    connect(delivery_, &NoticeDelivery::snoozeAsked, this, [this](const Entry& e) {
        schedule_.snooze(e, localSecondsOf(clock_.now()) + 5 * 60);
        saveLog();
        replan();
    });
}

ReminderService::~ReminderService() = default;

void ReminderService::start() {
    if (started_) return;
    started_ = true;
    try {
        schedule_ =
            ReminderSchedule(DeliveredLog::parse(storage::readOwnFile(deliveredLogPath(home_))));
    } catch (const DiaryError&) {
        // Unreadable: at worst a reminder comes twice; nothing is lost.
    }
#ifdef RUKANOTE_SESSION_BUS
    // The sender is checked by name: only logind's own signal re-plans.
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    QDBusConnection::systemBus().connect(
        QStringLiteral("org.freedesktop.timedate1"), QStringLiteral("/org/freedesktop/timedate1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
        this, SLOT(onTimeZoneChanged()));
#endif
    connect(new ClockChangeWatch(this), &ClockChangeWatch::clockChanged, this,
            &ReminderService::replan);
    replan();
}

void ReminderService::onPrepareForSleep(bool sleeping) {
    if (sleeping) {
        timer_.stop();
        return;
    }
    replan();
}

void ReminderService::onTimeZoneChanged() {
    replan();
}

void ReminderService::replan() {
    if (!started_) return;
    const LocalDateTime now = clock_.now();
    const auto [first, last] = weeksToRead(now);
    const std::vector<Entry> entries = readEntries(home_, first, last);
    const PassResult result =
        schedule_.pass(entries, readReminderSettings(settings_), localSecondsOf(now));
    if (result.logChanged) saveLog();
    for (const Notice& n : result.notices) delivery_->deliver(n);
    watchAlarms();

    const LocalSeconds nowSeconds = localSecondsOf(now);
    const LocalSeconds wait = std::clamp<LocalSeconds>(
        result.nextDeadline.value_or(nowSeconds + kLongestWait) - nowSeconds, 0, kLongestWait);
    // To just past the turn of the deadline's second, so the pass then reads it as come.
    const int intoSecond = QTime::currentTime().msec();
    timer_.start(static_cast<int>(std::max<LocalSeconds>(wait * 1000 - intoSecond + 20, 20)));
}

void ReminderService::watchAlarms() {
    const auto alarms = sync::alarmsFilePath(home_);
    QStringList wanted{qPath(alarms), qPath(alarms.parent_path())};
    const QStringList watched = watcher_->files() + watcher_->directories();
    // A file replaced by a rename is watched anew; a missing one is watched through its
    // folder until it appears.
    for (const QString& p : wanted) {
        if (!watched.contains(p) && QFileInfo::exists(p)) watcher_->addPath(p);
    }
}

void ReminderService::saveLog() {
    try {
        storage::writeOwnFile(deliveredLogPath(home_), schedule_.log().serialize());
    } catch (const DiaryError&) {
        // A diary folder that may not be written: reminders go on from memory.
    }
}

}  // namespace diary::reminders

#include "moc_qt_reminder_service.cpp"
