#include "reminders/autostart_entry.h"

namespace diary::reminders {

std::string execArgument(const std::string& argument) {
    std::string out;
    bool quote = argument.empty();
    for (char c : argument) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            out += '\\';
            quote = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\'' || c == '>' || c == '<' ||
                   c == '~' || c == '|' || c == '&' || c == ';' || c == '*' || c == '?' ||
                   c == '#' || c == '(' || c == ')') {
            quote = true;
        }
        out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string autostartEntryText(const std::vector<std::string>& command) {
    std::string exec;
    for (const std::string& a : command) {
        if (!exec.empty()) exec += ' ';
        exec += execArgument(a);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=ルカノート\n"
           "Comment=予定の通知\n"
           "Icon=jp.rukanote.RukaNote\n"
           "Exec=" +
           exec +
           "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace diary::reminders
