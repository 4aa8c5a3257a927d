#include "app/diary_lock.h"

#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <cstdio>

#include "platform/qt_instance_channel.h"

namespace diary {

namespace {

bool heldBySync(const SingleInstance& lock) {
    return lock.refusal().kind == SingleInstance::Refusal::Kind::Held &&
           lock.refusal().holder == SingleInstance::Holder::Sync;
}

// Tries the lock again every half second while a sync holds it; true once it is taken,
// false when something else holds it or the user gave up.
bool waitForSync(SingleInstance& lock, bool background) {
    const QString text = QString::fromStdString(refusalText(lock)) +
                         QStringLiteral("\n同期が終わると、日記を開きます。");
    std::fprintf(stderr, "rukanote: %s\n", text.toUtf8().constData());
    QProgressDialog dialog(text, QStringLiteral("開くのをやめる(&C)"), 0, 0);
    dialog.setObjectName(QStringLiteral("WaitingForSync"));
    dialog.setWindowTitle(QStringLiteral("ルカノート"));
    dialog.setMinimumDuration(0);
    QEventLoop loop;
    bool taken = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        taken = lock.acquire();
        if (taken || !heldBySync(lock)) loop.quit();
    });
    QObject::connect(&dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    poll.start(500);
    if (!background) dialog.show();
    loop.exec();
    return taken;
}

}  // namespace

bool takeDiaryLock(SingleInstance& lock, bool background, const QString& calendarFile,
                   int& exitCode) {
    exitCode = 0;
    if (lock.acquire()) return true;
    if (heldBySync(lock) && waitForSync(lock, background)) return true;
    if (lock.refusal().kind == SingleInstance::Refusal::Kind::Held) {
        // Another window has it (or a sync, which the user chose not to wait for).
        if (!heldBySync(lock)) {
            if (!background) InstanceChannel::askToShow(lock.file().parent_path(), calendarFile);
        } else {
            exitCode = 1;
        }
        return false;
    }
    const QString text = QString::fromStdString(refusalText(lock));
    std::fprintf(stderr, "rukanote: %s\n", text.toUtf8().constData());
    if (!background) QMessageBox::critical(nullptr, QStringLiteral("ルカノート"), text);
    exitCode = 1;
    return false;
}

}  // namespace diary
