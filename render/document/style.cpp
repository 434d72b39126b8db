/*
 * Holds the fixed style sheet and finds styles in it by name or by HTML element. Elements are tied
 * to styles by name in a second table, which is resolved into an array of pointers at the first
 * lookup by element. Callers get addresses of the sheet's own constant entries, so the same style
 * always has the same address and nobody has to free it.
 */
#include "render/document/style.h"

#include "WWW/html_dtd.h"

#include <array>

namespace {

using enum Alignment;
using namespace StyleFlag;

// One stop every 8 columns, from 8 to 176. Rows that name no tabs get the default of HTStyle.
constexpr int tabs[] = {8,  16,  24,  32,  40,  48,  56,  64,  72,  80,  88,
                        96, 104, 112, 120, 128, 136, 144, 152, 160, 168, 176};
constexpr bool noWrap = false;

// clang-format off
constexpr HTStyle styles[] = {
    // name             element       flags            first left right
    {"Right",           "RIGHT",      0,               3,    3,   3, Right, tabs},
    {"Heading6",        "H6",         0,               8,    8,   1},
    {"Heading5",        "H5",         0,               6,    6,   1},
    {"Heading4",        "H4",         0,               4,    4,   1},
    {"Heading3",        "H3",         0,               2,    2,   1},
    {"Heading2",        "H2",         Bold,            0,    0,   1},
    {"Heading1",        "H1",         Bold | Capitals, 0,    0,   1, Center},
    {"Center",          "CENTER",     0,               0,    0,   1, Center},
    {"Address",         "ADDRESS",    0,               4,    4,   1},
    {"Listing",         "LISTING",    0,               0,    0,   0, Left, tabs, noWrap},
    {"Preformatted",    "PRE",        0,               0,    0,   0, Left, tabs, noWrap},
    {"Example",         "XMP",        0,               0,    0,   0, Left, tabs, noWrap},
    {"GlossaryCompact", "DLC",        0,               3,    10,  3},
    {"Glossary",        "DL",         0,               3,    10,  3},
    {"Dir",             "DIR",        0,               6,    10,  6},
    {"Menu",            "MENU",       0,               3,    7,   3},
    {"List",            "UL",         0,               3,    7,   3},
    {"Blockquote",      "BLOCKQUOTE", 0,               5,    5,   5, Left, tabs},
    {"Normal",          "P",          0,               3,    3,   3, Left, tabs},
};
// clang-format on

struct ElementStyle {
    // The place in the array that HTML_elementStyle() fills; if an element had two rows, the later
    // one would win.
    HTMLElement element;
    // Must be spelled exactly like a name in the table above, or the element ends up with a null
    // style.
    std::string_view style;
};

/// HTML, CENTER and DIV also lend their styles to ALIGN="left", "center" and "right".
constexpr ElementStyle elementStyles[] = {
    {HTML_HTML, "Normal"},
    {HTML_CENTER, "Center"},
    {HTML_DIV, "Right"},
    {HTML_H1, "Heading1"},
    {HTML_H2, "Heading2"},
    {HTML_H3, "Heading3"},
    {HTML_H4, "Heading4"},
    {HTML_H5, "Heading5"},
    {HTML_H6, "Heading6"},
    {HTML_DL, "Glossary"},
    {HTML_DLC, "GlossaryCompact"},
    {HTML_OL, "List"},
    {HTML_UL, "List"},
    {HTML_MENU, "Menu"},
    {HTML_DIR, "Dir"},
    {HTML_ADDRESS, "Address"},
    {HTML_BLOCKQUOTE, "Blockquote"},
    {HTML_XMP, "Example"},
    {HTML_PLAINTEXT, "Example"},
    {HTML_TEXTAREA, "Example"},
    {HTML_PRE, "Preformatted"},
    {HTML_LISTING, "Listing"},
};

} // namespace

constinit const HTStyleSheet styleSheet = {"default.style", styles};

// Not part of the sheet, so a search by name does not find it; fields left out here have the
// defaults of HTStyle.
constinit const HTStyle unstyled = {
    .name = "(Unstyled)", .SGMLTag = "", .wrap = false, .linesBefore = 0, .linesAfter = 0};

// Compares names exactly, case included, and gives the first match or null.
const HTStyle* HTStyleNamed(const HTStyleSheet& sheet, std::string_view name)
{
    for (const HTStyle& style : sheet.styles)
        if (style.name == name)
            return &style;
    return nullptr;
}

const HTStyle* HTML_defaultStyle()
{
    return HTML_elementStyle(HTML_HTML);
}

const HTStyle* HTML_elementStyle(int element)
{
    // Built once, at the first call, so that later calls need no search by name.
    static const auto byElement = [] {
        // The braces set every place to null, which remains the answer for elements without a row.
        std::array<const HTStyle*, HTML_ELEMENTS> table{};
        for (const ElementStyle& entry : elementStyles)
            table[entry.element] = HTStyleNamed(styleSheet, entry.style);
        return table;
    }();
    // The index is not checked: it must be at least 0 and below HTML_ELEMENTS. Callers must expect
    // null for an element that has no style of its own.
    return byElement[element];
}
