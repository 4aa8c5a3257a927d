#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace diary {

struct AppContext;

// The commands 「iCalendar形式で書き出す」 and 「iCalendarを読み込む」 of the weekly window's
// ファイル menu, from the first dialog to the last message. The program has them from the
// iCalendar module (LoadedCalendarExchange); the module and the tests have them linked in
// (LinkedCalendarExchange, ical/qt_ical_commands.h).
class CalendarExchange {
  public:
    virtual ~CalendarExchange() = default;
    virtual void exportCalendar(QWidget* window, AppContext& context) = 0;
    // Reads the calendar `file`, or with an empty `file` the one the user chooses in the
    // open dialog; `redraw` shows the week again with what was added.
    virtual void importCalendar(QWidget* window, AppContext& context, const QString& file,
                                const std::function<void()>& redraw) = 0;
    // False where the commands cannot be had (their module is not in the build): the
    // program then shows neither.
    virtual bool available() const { return true; }
};

// The commands from the iCalendar module, loaded at the first command: the iCalendar
// library costs every start of the program time and memory, and most starts exchange
// nothing. The module is looked for in each of `folders` in turn (platform/qt_modules.h).
// Without the module file the commands are not available; a file that is not the
// program's own module is reported in an error box that names it, and the command ends
// there.
class LoadedCalendarExchange final : public CalendarExchange {
  public:
    explicit LoadedCalendarExchange(QStringList folders);
    ~LoadedCalendarExchange() override;
    void exportCalendar(QWidget* window, AppContext& context) override;
    void importCalendar(QWidget* window, AppContext& context, const QString& file,
                        const std::function<void()>& redraw) override;
    bool available() const override;

    // The module's commands, loaded at the first call; a DiaryError that names the module
    // when it cannot be loaded.
    CalendarExchange& module();
    static QString moduleFileName();

  private:
    QStringList folders_;
    std::unique_ptr<CalendarExchange> loaded_;
};

}  // namespace diary
