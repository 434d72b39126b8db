/// A window's border and background, with its title, number and icons, and what the mouse does with them.
#pragma once

#include "ui/view.h"

class TWindow;

/// The characters of a box, row by row.
struct BoxStyle {
    std::string_view top, middle, bottom;
};
constexpr BoxStyle singleBox{"\xDA\xC4\xBF", "\xB3 \xB3", "\xC0\xC4\xD9"};
constexpr BoxStyle doubleBox{"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"};

/// One row of a box from its three characters: the left end, the filling and the right end.
void moveBoxRow(TDrawBuffer& row, int indent, int width, std::string_view characters, uint8_t attribute);

class TFrame : public TView {
public:
    TFrame(const TRect& bounds, TWindow& framed);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;

private:
    void drawTop(const BoxStyle& box, uint8_t color);
    void pressTop(TEvent& event, int column);

    TWindow& window;
};
