#include "support_qt/qt_fakes.h"

#include <QWidget>

#include "context/qt_error_report.h"
#include "holidays/qt_national_holiday_setting.h"

namespace diary::testing {

namespace {

QString captionOf(const QWidget* parent) {
    return parent ? parent->window()->windowTitle() : QString();
}

}  // namespace

MsgAnswer ScriptedBoxes::show(QWidget* parent, const QString& text, const QString& title,
                              MsgIcon icon, MsgButtons buttons) {
    shown.push_back({text, title, icon, buttons, QString(), captionOf(parent)});
    if (answers.empty()) return MsgAnswer::Ok;
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedBoxes::showDetailed(QWidget* parent, const QString& text, const QString& detail,
                                 MsgIcon icon) {
    shown.push_back({text, QString(), icon, MsgButtons::Ok, detail, captionOf(parent)});
    if (!answers.empty()) answers.pop_front();
}

int ScriptedBoxes::choose(QWidget* parent, const QString& text, const QStringList& offered) {
    shown.push_back({text, offered.join(QLatin1Char('|')), MsgIcon::Question, MsgButtons::Ok,
                     QString(), captionOf(parent)});
    if (choices.empty()) return -1;
    const int c = choices.front();
    choices.pop_front();
    return c;
}

::testing::AssertionResult reportedIn(const ScriptedBoxes::Shown& box, const QWidget& window) {
    const QString caption = QString::fromUtf8(kErrorCaption);
    if (box.ownerCaption != caption) {
        return ::testing::AssertionFailure() << "the box was shown under the caption 「"
                                             << box.ownerCaption.toStdString() << "」";
    }
    if (window.windowTitle() == caption) {
        return ::testing::AssertionFailure() << "the window's caption stayed 「" << kErrorCaption
                                             << "」 after the box was closed";
    }
    return ::testing::AssertionSuccess();
}

TestWorld::TestWorld(int y, int m, int d, int hour, int minute)
    : clock(y, m, d, hour, minute),
      userSettings(QString::fromStdString((userConfig.path() / "rukanote.ini").string()),
                   QSettings::IniFormat),
      store(home.path()),
      context{home.path(), clock, boxes} {
    context.store = &store;
    context.userSettings = &userSettings;
    context.calendars = &calendars;
    context.history = &history;
    keepNationalHolidaysShown(&userSettings, false);
}

}  // namespace diary::testing
