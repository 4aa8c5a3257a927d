#include "support_qt/qt_fakes.h"

#include "holidays/qt_national_holiday_setting.h"

namespace diary::testing {

MsgAnswer ScriptedBoxes::show(QWidget*, const QString& text, const QString& title, MsgIcon icon,
                              MsgButtons buttons) {
    shown.push_back({text, title, icon, buttons, QString()});
    if (answers.empty()) return MsgAnswer::Ok;
    const MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

void ScriptedBoxes::showDetailed(QWidget*, const QString& text, const QString& detail,
                                 MsgIcon icon) {
    shown.push_back({text, QString(), icon, MsgButtons::Ok, detail});
    if (!answers.empty()) answers.pop_front();
}

int ScriptedBoxes::choose(QWidget*, const QString& text, const QStringList& offered) {
    shown.push_back(
        {text, offered.join(QLatin1Char('|')), MsgIcon::Question, MsgButtons::Ok, QString()});
    if (choices.empty()) return -1;
    const int c = choices.front();
    choices.pop_front();
    return c;
}

TestWorld::TestWorld(int y, int m, int d, int hour, int minute)
    : clock(y, m, d, hour, minute),
      userSettings(QString::fromStdString((userConfig.path() / "rukanote.ini").string()),
                   QSettings::IniFormat),
      context{home.path(), clock, boxes} {
    context.userSettings = &userSettings;
    context.calendars = &calendars;
    context.history = &history;
    keepNationalHolidaysShown(&userSettings, false);
}

}  // namespace diary::testing
