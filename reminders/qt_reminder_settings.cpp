#include "reminders/qt_reminder_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSettings>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "widgets/qt_number_field.h"

namespace diary::reminders {
namespace {

constexpr int kDefaultLead = 10;
constexpr int kLongestLead = 24 * 60;
const QString kEnabled = QStringLiteral("reminders/enabled");
const QString kLead = QStringLiteral("reminders/leadMinutes");
const QString kMorning = QStringLiteral("reminders/morningSummary");
const QString kMorningAt = QStringLiteral("reminders/morningSummaryAt");  // "hh:mm"
const QString kKeepRunning = QStringLiteral("reminders/keepRunningWhenClosed");
const QString kAtLogin = QStringLiteral("reminders/startAtLogin");

struct LeadChoice {
    const char* caption;
    int minutes;
};
constexpr LeadChoice kLeads[] = {{"開始時刻", 0}, {"5 分前", 5},   {"10 分前", 10},
                                 {"15 分前", 15}, {"30 分前", 30}, {"1 時間前", 60}};

QTime morningTimeOf(const QSettings* s) {
    const QTime t =
        s ? QTime::fromString(s->value(kMorningAt).toString(), QStringLiteral("hh:mm")) : QTime();
    return t.isValid() ? t : QTime(7, 0);
}

}  // namespace

ReminderSettings readReminderSettings(const QSettings* s) {
    ReminderSettings r;
    if (!s) return r;
    r.enabled = s->value(kEnabled, true).toBool();
    bool ok = false;
    const int lead = s->value(kLead, kDefaultLead).toInt(&ok);
    // A value edited by hand outside the dialog's choices still counts when it is a
    // sensible lead; anything else is the default.
    r.leadMinutes = ok && lead >= 0 && lead <= kLongestLead ? lead : kDefaultLead;
    if (s->value(kMorning, false).toBool()) {
        const QTime t = morningTimeOf(s);
        r.morningSummaryAt = t.hour() * 60 + t.minute();
    }
    return r;
}

bool keepRunningWhenClosed(const QSettings* s) {
    return !s || s->value(kKeepRunning, true).toBool();
}

bool startAtLogin(const QSettings* s) {
    return s && s->value(kAtLogin, false).toBool();
}

ReminderSettingsDialog::ReminderSettingsDialog(QSettings* settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("ReminderSettingsDialog"));
    setWindowTitle(QStringLiteral("通知の設定"));
    const ReminderSettings now = readReminderSettings(settings);

    enabled = new QCheckBox(QStringLiteral("予定の前に通知する(&R)"), this);
    enabled->setObjectName(QStringLiteral("enabled"));
    enabled->setChecked(now.enabled);
    lead = new QComboBox(this);
    lead->setObjectName(QStringLiteral("lead"));
    for (const LeadChoice& c : kLeads) lead->addItem(QString::fromUtf8(c.caption), c.minutes);
    int at = lead->findData(now.leadMinutes);
    if (at < 0) {  // a lead set outside the choices is shown as it is
        lead->addItem(QStringLiteral("%1 分前").arg(now.leadMinutes), now.leadMinutes);
        at = lead->count() - 1;
    }
    lead->setCurrentIndex(at);
    morning = new QCheckBox(QStringLiteral("朝にその日の予定を通知する(&M)"), this);
    morning->setObjectName(QStringLiteral("morning"));
    morning->setChecked(now.morningSummaryAt.has_value());
    morningTime = new QTimeEdit(morningTimeOf(settings), this);
    morningTime->setObjectName(QStringLiteral("morningTime"));
    morningTime->setDisplayFormat(QStringLiteral("H:mm"));
    morningTime->setAccessibleName(QStringLiteral("朝の通知の時刻"));
    makeNumberField(*morningTime);
    keepRunning = new QCheckBox(QStringLiteral("ウィンドウを閉じても通知を続ける(&K)"), this);
    keepRunning->setObjectName(QStringLiteral("keepRunning"));
    keepRunning->setChecked(keepRunningWhenClosed(settings));
    atLogin = new QCheckBox(QStringLiteral("ログイン時に起動する(&L)"), this);
    atLogin->setObjectName(QStringLiteral("atLogin"));
    atLogin->setChecked(startAtLogin(settings));

    auto* form = new QFormLayout;
    form->addRow(enabled);
    form->addRow(QStringLiteral("通知する時刻(&T):"), lead);
    form->addRow(morning, morningTime);
    form->addRow(keepRunning);
    form->addRow(atLogin);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        store();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    const auto follow = [this] {
        lead->setEnabled(enabled->isChecked());
        morningTime->setEnabled(morning->isChecked());
    };
    connect(enabled, &QCheckBox::toggled, this, follow);
    connect(morning, &QCheckBox::toggled, this, follow);
    follow();
}

void ReminderSettingsDialog::store() {
    if (!settings_) return;
    const bool wasAtLogin = startAtLogin(settings_);
    settings_->setValue(kEnabled, enabled->isChecked());
    settings_->setValue(kLead, lead->currentData().toInt());
    settings_->setValue(kMorning, morning->isChecked());
    settings_->setValue(kMorningAt, morningTime->time().toString(QStringLiteral("hh:mm")));
    settings_->setValue(kKeepRunning, keepRunning->isChecked());
    settings_->setValue(kAtLogin, atLogin->isChecked());
    settings_->sync();
    emit stored();
    if (atLogin->isChecked() != wasAtLogin) emit startAtLoginChanged(atLogin->isChecked());
}

}  // namespace diary::reminders

#include "moc_qt_reminder_settings.cpp"
