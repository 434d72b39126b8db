/*
 * Checks the conversions between document text, in Windows-1252 or UTF-8, and the screen's code
 * page, and the decoding of character references. Text goes to the screen with substitutes for
 * what has no glyph there, and typed text comes back in the document's code. References are
 * decoded differently for page text, attributes and form data.
 */
#include "platform/code_page.h"
#include "render/document/char_map.h"
#include "render/document/references.h"

#include <gtest/gtest.h>

using enum DocumentCode;

namespace {

TEST(Characters, EveryLatinLetterKeepsItsGlyphBothWays)
{
    // In this range the Windows-1252 byte equals the Unicode number, so code serves both as input
    // and as expected glyph.
    for (int code = 0xC0; code <= 0xFF; ++code) {
        const std::string letter(1, static_cast<char>(code));
        const std::string shown = toScreenText(letter, Windows1252);
        EXPECT_EQ(glyphOf(static_cast<uint8_t>(shown.at(0))), static_cast<char32_t>(code));
        EXPECT_EQ(fromScreenText(shown, Windows1252), letter);
        EXPECT_EQ(toScreenText(fromScreenText(shown, Utf8), Utf8), shown);
    }
}

TEST(Characters, FormDataAreMadeFitForTheScreen)
{
    // Each line end or tab becomes one space here, while toScreenLines keeps them.
    EXPECT_EQ(toScreenText("a\r\n\tb\xA0\xA9\x85", Windows1252), "a   b (C). . .");
    EXPECT_EQ(toScreenLines("→\r\n\t😀\xE9", Utf8), "->\r\n\t?\x82");
    // The low 16 bits are 0x2014, the em dash, so a code cut to 16 bits would show a dash instead
    // of "?".
    EXPECT_EQ(toScreenText("\U00012014", Utf8), "?");
    // An ellipsis grows to 5 characters, and the length limit must not split one, hence the
    // rounding down to a multiple of 5.
    EXPECT_EQ(toScreenText(std::string(30000, '\x85'), Windows1252).size(), maxConvertedLength / 5 * 5);
}

TEST(Characters, TypedTextReachesTheDocumentsCode)
{
    EXPECT_EQ(fromScreenText("\x82\x9F\xC4\r\n", Utf8), "éƒ─\r\n");
    EXPECT_EQ(fromScreenText("\x82\x9F\xC4\r\n", Windows1252), "\xE9\x83&#9472;\r\n");
}

TEST(References, DecodeToTheLocalCode)
{
    // Decoding happens once: "&amp;lt;" gives "&lt;" and not "<". What can't be decoded stays as
    // written.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"&amp;lt; &AMP; &eacute;&copy", "&lt; &AMP; \xE9\xA9"},
        {"&#65 B&#x41<&lt&gt>", "ABA<<>>"},
        {"&#8212;&#X2192;&#x2190;", "\x97\x81\x1B"},
        {"&ldquo;&lsquo;&emsp;&endash;&trade;", "\"`\xA0\x96\x99"},
        {"&#12345;&#00065;&#0;&#26;&#9999;&#;&#xg;&", "&#12345;&#00065;&#0;&#26;&#9999;&#;&#xg;&"},
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(HTML_decodeReferences(text), decoded);
        EXPECT_EQ(HTML_attributeText(text), decoded);
    }
    // In an attribute, a name without a semicolon before "=" is left alone, or the query parameter
    // "copy" would be lost.
    EXPECT_EQ(HTML_attributeText("?a&copy=2&amp;reg=3"), "?a&copy=2&reg=3");
}

TEST(References, InFormDataLoseNothing)
{
    // A character that Windows-1252 lacks keeps its reference, so nothing typed or preset is lost.
    const struct {
        std::string_view text, utf8, windows;
    } cases[] = {
        {"&ldquo;&#8364;&#151;&nbsp;", "“€—\u00A0", "\x93\x80\x97\xA0"},
        {"&#10003;&#x1F600;&#000065;", "✓😀A", "&#10003;&#x1F600;A"},
        {"a&amp b&copy=2", "a& b&copy=2", "a& b&copy=2"},
        {"&#0;&#xD800;&#99999999999;", "&#0;&#xD800;&#99999999999;", "&#0;&#xD800;&#99999999999;"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(HTML_formText(row.text, Utf8), row.utf8);
        EXPECT_EQ(HTML_formText(row.text, Windows1252), row.windows);
    }
}

} // namespace
