#include <gtest/gtest.h>

#include "platform/win32/argumentPortion.h"
#include "platform/win32/wideText.h"

namespace quenvar {
namespace {

struct Case {
    const wchar_t* commandLine;
    const wchar_t* arguments;
};

TEST(ArgumentPortion, IsEverythingAfterTheProgramNameAndItsBlanksExactlyAsGiven) {
    const Case cases[] = {
        {L"quenvar.exe", L""},
        {L"quenvar.exe ", L""},
        {L"\"C:\\Program Files\\Quenvar\\quenvar.exe\"", L""},
        {L"quenvar.exe C:\\web\\index.htm", L"C:\\web\\index.htm"},
        {L"quenvar.exe \t  C:\\web\\index.htm", L"C:\\web\\index.htm"},
        {L"\"C:\\Program Files\\Quenvar\\quenvar.exe\" \"C:\\my site\\a.htm\"",
         L"\"C:\\my site\\a.htm\""},
        {L"quenvar.exe C:\\my site\\a.htm ", L"C:\\my site\\a.htm "},
        {L"quenvar.exe a.htm  b.htm", L"a.htm  b.htm"},
        {L"\"quenvar.exe\"a.htm", L"a.htm"},
        {L"\"unclosed quote a.htm", L""},
        {L"", L""},
        {L"quenvar.exe Z:\\tmp\\caf\u00e9 \u20ac \U0001F600.htm",
         L"Z:\\tmp\\caf\u00e9 \u20ac \U0001F600.htm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(argumentPortion(c.commandLine), c.arguments) << narrow(c.commandLine);
    }
}

TEST(WideText, CrossesBetweenUtf8AndUtf16Unchanged) {
    const std::string utf8 = "Z:\\tmp\\\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80.htm";
    const std::wstring utf16 = L"Z:\\tmp\\\u00e9t\u00e9 \u20ac \U0001F600.htm";
    EXPECT_EQ(widen(utf8), utf16);
    EXPECT_EQ(narrow(utf16), utf8);
    EXPECT_EQ(widen(""), L"");
    EXPECT_EQ(narrow(L""), "");
}

}  // namespace
}  // namespace quenvar
