/*
 * Turns a colour role into the attribute that a cell is drawn with. Each role has three colours,
 * one for each kind of window, and one monochrome attribute. attributeOf() looks at the screen
 * mode on every call, so after a change of mode views must be drawn again to show it.
 */
#include "ui/palette.h"

#include "ui/screen.h"

namespace {

struct RoleColors {
    // The Palette value is the index, so the order must follow that enum.
    uint8_t inWindow[3]; ///< By Palette.
    uint8_t monochrome;
};

// For roles that look the same in whichever window they appear.
constexpr RoleColors everywhere(uint8_t color, uint8_t monochrome)
{
    return {{color, color, color}, monochrome};
}

// Text on grey or cyan is dark: many terminals show those grounds nearly as light as their white.
constexpr RoleColors colorsOf(ColorRole role)
{
    using enum ColorRole;
    // clang-format off
    switch (role) {
    // The high digit of an attribute is the ground and the low digit the text: 0x71 is blue on
    // light grey.
    case Desktop:              return everywhere(0x71, 0x07);
    // In monochrome this, MenuDisabled and MenuShortcut look alike; a selected entry stands out by
    // losing the reversed ground.
    case MenuText:             return everywhere(0x70, 0x70);
    case MenuDisabled:         return everywhere(0x78, 0x70);
    case MenuShortcut:         return everywhere(0x74, 0x70);
    case MenuSelected:         return everywhere(0x20, 0x07);
    case MenuSelectedDisabled: return everywhere(0x28, 0x07);
    case MenuSelectedShortcut: return everywhere(0x24, 0x0F);
    // The six roles from here to ScrollerText are the ones whose colour depends on the window.
    case FramePassive:         return {{0x17, 0x30, 0x70}, 0x07};
    case FrameActive:          return {{0x1F, 0x3F, 0x7F}, 0x0F};
    case FrameTitle:           return {{0x1F, 0x30, 0x70}, 0x0F};
    case FrameIcon:            return {{0x1A, 0x3A, 0x7A}, 0x0F};
    case ScrollBar:            return {{0x31, 0x13, 0x13}, 0x07};
    case ScrollerText:         return {{0x1E, 0x30, 0x70}, 0x07};
    case Shadow:               return everywhere(0x08, 0x07);
    case StaticText:           return everywhere(0x70, 0x07);
    case LabelLit:             return everywhere(0x71, 0x0F);
    case LabelShortcut:        return everywhere(0x74, 0x0F);
    case Button:               return everywhere(0x20, 0x07);
    case ButtonDefault:        return everywhere(0x2B, 0x0F);
    case ButtonFocused:        return everywhere(0x2F, 0x70);
    case ButtonDisabled:       return everywhere(0x78, 0x07);
    case ButtonShortcut:       return everywhere(0x2E, 0x0F);
    case ButtonShadow:         return everywhere(0x70, 0x07);
    case Input:                return everywhere(0x1F, 0x70);
    case InputSelected:        return everywhere(0x2F, 0x0F);
    case InputArrow:           return everywhere(0x1A, 0x70);
    case Memo:                 return everywhere(0x30, 0x70);
    case MemoSelected:         return everywhere(0x2F, 0x0F);
    case List:                 return everywhere(0x30, 0x07);
    case ListFocused:          return everywhere(0x2F, 0x70);
    case ListMarked:           return everywhere(0x3E, 0x0F);
    case ListDivider:          return everywhere(0x31, 0x07);
    case FileInfo:             return everywhere(0x13, 0x07);
    }
    // clang-format on
    return {};
}

} // namespace

uint8_t attributeOf(ColorRole role, Palette palette)
{
    const RoleColors colors = colorsOf(role);
    // The mask drops smFont8x8, so colour with more lines, 0x0103, still counts as smCO80. Both
    // smBW80 and smMono take the monochrome attribute.
    return (TScreen::screenMode & smDisplayMask) == smCO80 ? colors.inWindow[palette] : colors.monochrome;
}
