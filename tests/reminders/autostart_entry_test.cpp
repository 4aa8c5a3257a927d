// The autostart entry's Exec line: every argument stays one argument and runs nothing.
#include "reminders/autostart_entry.h"

#include <gtest/gtest.h>

namespace diary::reminders {
namespace {

TEST(AutostartEntry, ArgumentsAreQuotedAsTheDesktopEntryFormatWants) {
    const struct {
        const char* argument;
        const char* exec;
    } cases[] = {
        {"/usr/bin/rukanote", "/usr/bin/rukanote"},
        {"--background", "--background"},
        {"/home/u/My Diary", "\"/home/u/My Diary\""},
        {"/home/u/$HOME`id`", "\"/home/u/\\$HOME\\`id\\`\""},
        {"/a\"b\\c", "\"/a\\\"b\\\\c\""},
        {"/home/u/100%", "/home/u/100%%"},
        {"/home/u/日記;rm", "\"/home/u/日記;rm\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(execArgument(c.argument), c.exec) << c.argument;
}

TEST(AutostartEntry, StartsTheProgramInTheBackground) {
    const std::string text =
        autostartEntryText({"/opt/rukanote/bin/rukanote", "--background", "--home", "/d/My Diary"});
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=/opt/rukanote/bin/rukanote --background --home \"/d/My Diary\"\n"),
              std::string::npos);
}

}  // namespace
}  // namespace diary::reminders
