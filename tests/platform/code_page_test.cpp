#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

TEST(CodePage, AgreesWithTheCLibrary)
{
    const iconv_t converter = iconv_open("WCHAR_T", "CP850");
    for (int byte = ' '; byte <= UINT8_MAX; ++byte) {
        char character = static_cast<char>(byte);
        char32_t expected = 0;
        char* in = &character;
        char* out = reinterpret_cast<char*>(&expected);
        size_t inLeft = sizeof character;
        size_t outLeft = sizeof expected;
        ASSERT_EQ(iconv(converter, &in, &inLeft, &out, &outLeft), 0u);
        if (byte != 0x7F) {
            EXPECT_EQ(fromUnicode(expected), byte);
        }
    }
    iconv_close(converter);
}

TEST(CodePage, NoByteShowsAsAControlCode)
{
    for (int byte = 0; byte <= UINT8_MAX; ++byte) {
        const char32_t glyph = glyphOf(static_cast<uint8_t>(byte));
        EXPECT_TRUE(glyph >= ' ' && (glyph < 0x7F || glyph >= 0xA0)) << byte;
    }
    EXPECT_EQ(toHostText("a\33\x82\xC9\x7F"), "a←é╔⌂");
}

TEST(CodePage, HostTextKeepsWhatIsNotUtf8)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"é\t╔\n", "\x82\t\xC9\n"}, {"€😀", "??"}, {"\xE9t\xE9", "\xE9t\xE9"}, {"\xC0\xAF", "\xC0\xAF"},
        {"\xE2\x95", "\xE2\x95"},
    };
    for (const auto& [hostText, screenText] : cases)
        EXPECT_EQ(fromHostText(hostText), screenText);
}

} // namespace
