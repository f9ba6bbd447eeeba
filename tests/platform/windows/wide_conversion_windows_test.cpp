// The platform layer's UTF-8 to UTF-16 conversion for the Windows calls (a mutex name, a message
// box): every character survives, whatever the ANSI code page of the machine.
#include "platform/windows/wide_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideConversion, KeepsEveryCharacterOfUtf8Text) {
    struct Case {
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"", L""},
        {"MRWV", L"MRWV"},
        {"M\u00fcller \u20ac", L"M\u00fcller \u20ac"},    // in the ANSI code page, other bytes there
        {"\u65e5\u672c \u0416", L"\u65e5\u672c \u0416"},  // beyond it
        {"clef \U0001D11E", std::wstring(L"clef ") + L"\xD834\xDD1E"},  // a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::utf8ToWide(c.utf8), c.wide) << c.utf8;
    }
}

}  // namespace
