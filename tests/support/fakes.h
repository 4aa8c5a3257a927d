#pragma once

#include <QString>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/qt_app_context.h"
#include "platform/clock.h"
#include "platform/qt_message_boxes.h"

namespace diary::testing {

// A clock pinned to one moment; tests move it by assigning `current`.
class FixedClock final : public Clock {
public:
    explicit FixedClock(LocalDateTime t) : current(t) {}
    FixedClock(int y, int m, int d, int hour = 12, int minute = 0);
    LocalDateTime now() const override { return current; }
    LocalDateTime current;
};

// Message boxes that record every box and answer from a script (OK when the script is
// empty).
class ScriptedBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        QString title;
        MsgIcon icon;
        MsgButtons buttons;
    };
    MsgAnswer show(QWidget* parent, const QString& text, const QString& title, MsgIcon icon,
                   MsgButtons buttons) override;

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;
};

// A temporary folder removed with the object.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Everything a window needs, pinned: a temporary home, a fixed clock, scripted boxes.
struct TestWorld {
    explicit TestWorld(int y = 2003, int m = 12, int d = 31, int hour = 12, int minute = 0)
        : clock(y, m, d, hour, minute), context{home.path(), clock, boxes} {}
    TempHome home;
    FixedClock clock;
    ScriptedBoxes boxes;
    AppContext context;
};

// Bytes from hex text ("89 EF 8B 63"); blanks are ignored.
std::string hexBytes(std::string_view hex);
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace diary::testing
