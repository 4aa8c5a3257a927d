#include "sync/text_projection.h"

#include <gtest/gtest.h>

#include <string>

// An edit of a record's text reaches the event's text as the edit the user made.
namespace diary::testing {
namespace {

using sync::Breaks;

TEST(TextProjection, AnEditKeepsWhatTheRecordCouldNotHold) {
    const std::string longText(30, 'a');  // 30 bytes beyond what a 20-byte record holds: 10
    struct Case {
        const char* name;
        std::string source, before, after;
        std::size_t width;
        Breaks breaks;
        std::string expected;
    };
    const Case cases[] = {
        {"characters shown as ? stay, a typed one is added", "🎉𠮷野家①♥髙橋한국어",
         "??野家①?髙橋???",
         "??野家①?髙橋???"
         "!",
         40, Breaks::Entry, "🎉𠮷野家①♥髙橋한국어!"},
        {"one character changed in the middle", "🎉会議♥", "?会議?", "?会合?", 40, Breaks::Entry,
         "🎉会合♥"},
        {"the part beyond the record stays", longText, std::string(20, 'a'), "aaaaXaaaaaaaaaaaaaaa",
         20, Breaks::Entry, "aaaaXaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"a cut double-byte character is not half kept", "あいうえおか", "あい", "あいX", 5,
         Breaks::Entry, "あいXうえおか"},
        {"all deleted but what the record did not hold", "abcdef", "abc", "", 3, Breaks::Entry,
         "def"},
        {"line breaks as the record holds them", "買い物\n牛乳", "買い物\r\n牛乳", "買い物\r\n豆乳",
         100, Breaks::Memo, "買い物\n豆乳"},
        {"a memo drops the CR", "買い物\r\n牛乳", "買い物\r\n牛乳", "買い物\r\n牛乳\r\n卵", 100,
         Breaks::Memo, "買い物\r\n牛乳\n卵"},
        {"trailing blanks of the record", "会議  ", "会議", "会議室", 40, Breaks::Entry,
         "会議室  "},
        {"changed on the server since: the diary's text", "新しい件名", "古い件名",
         "古い件名!\r\n二行目", 40, Breaks::Entry, "古い件名!\n二行目"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sync::editedText(c.source, c.before, c.after, c.width, c.breaks), c.expected);
    }
}

}  // namespace
}  // namespace diary::testing
