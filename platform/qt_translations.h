#pragma once

#include <QString>

class QCoreApplication;

namespace diary {

// Qt's own texts (the standard buttons of message boxes, the context menus of text boxes,
// the file dialogs) in Japanese, whatever the system's language: the rest of the program
// speaks only Japanese. Looks for Qt's "qtbase_ja" catalogue in Qt's translations folder,
// then in a "translations" folder beside the program (where a Windows installation keeps
// it). Returns the file loaded, or an empty text when none was found: Qt's texts then stay
// in English and nothing else changes. Call once after the application object is made,
// before the first window.
QString installQtTranslations(QCoreApplication& app);

// The program's locale is Japanese (Japan) whatever the system's, so that the names of
// months and weekdays in date pickers and calendars, and every number and date Qt formats
// for a widget, read as the rest of the program does (also under C.UTF-8). Call before the
// first window.
void useJapaneseLocale();

}  // namespace diary
