/// Paragraph styles. The HTML stream chooses one for each element, and the formatter lays text out by it.
/// All of them are constant and last for the run.
#pragma once

#include <span>
#include <string_view>

enum class Alignment { Left = 1, Right = 2, Center = 3 };

namespace StyleFlag {
constexpr int Capitals = 0x01;
constexpr int Bold = 0x02; ///< A text screen does not show it.
constexpr int LetterSpacing = 0x10;
} // namespace StyleFlag

struct HTStyle {
    std::string_view name;
    std::string_view SGMLTag; ///< The element that the style was made for.
    int flags = 0;
    int firstIndent = 0; ///< The left margin of a paragraph's first line.
    int leftMargin = 0;
    int rightMargin = 0;
    Alignment align = Alignment::Left;
    std::span<const int> tabStops = {}; ///< Columns, ascending; empty when the style has none.
    bool wrap = true;                   ///< A full line breaks at its last blank, not at the margin.
    int linesBefore = 1;
    int linesAfter = 1;

    /// In every other style a run of blanks shows as one.
    bool keepsBlanks() const { return name == "Preformatted" || name == "Example"; }
};

struct HTStyleSheet {
    std::string_view name;
    std::span<const HTStyle> styles;
};

extern const HTStyleSheet styleSheet;

/// The style that every record file begins with. It is not in the sheet.
extern const HTStyle unstyled;

/// Null when the sheet has no style of exactly that name.
const HTStyle* HTStyleNamed(const HTStyleSheet& sheet, std::string_view name);

/// The style of a document's running text.
const HTStyle* HTML_defaultStyle();

/// The style of an element of WWW/html_dtd.h; null for one that changes no style.
const HTStyle* HTML_elementStyle(int element);
