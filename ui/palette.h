/// The colours of the interface. A view names the role of what it draws; the window around it and the
/// screen mode decide the attribute.
#pragma once

#include <cstdint>

enum Palette { wpBlueWindow, wpCyanWindow, wpGrayWindow };

// clang-format off
enum class ColorRole : uint8_t {
    Desktop = 1,
    MenuText, MenuDisabled, MenuShortcut, MenuSelected, MenuSelectedDisabled, MenuSelectedShortcut,
    FramePassive, FrameActive, FrameTitle, FrameIcon, ScrollBar, ScrollerText, Shadow,
    StaticText, LabelLit, LabelShortcut,
    Button, ButtonDefault, ButtonFocused, ButtonDisabled, ButtonShortcut, ButtonShadow,
    Input, InputSelected, InputArrow, Memo, MemoSelected,
    List, ListFocused, ListMarked, ListDivider, FileInfo,
};
// clang-format on

uint8_t attributeOf(ColorRole role, Palette palette);
