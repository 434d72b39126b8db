/*
 * Keeps a number within a range, shows it as an indicator and lets mouse and keys change it.
 * Presses and keys are turned into a new value for setValue(), while setParams() confines the
 * value, asks for a redraw and tells the owner. Places are measured in cells along the bar, so the
 * same code serves both directions.
 */
#include "ui/scroll_bar.h"

#include "ui/group.h"

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds), vertical(size.x == 1)
{
    // A vertical bar keeps to the right edge of its owner and stretches in height; a horizontal
    // one keeps to the bottom and stretches in width.
    growMode = vertical ? gfGrowLoX | gfGrowHiX | gfGrowHiY : gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

void TScrollBar::setParams(int newValue, int min, int max, int pageStep, int arrowStep)
{
    // A maximum below the minimum is raised to it, which leaves an empty range and gives confine()
    // ordered limits.
    max = std::max(min, max);
    newValue = confine(newValue, min, max);
    const bool moved = newValue != value;
    if (moved || min != minVal || max != maxVal)
        drawView();
    value = newValue;
    minVal = min;
    maxVal = max;
    pgStep = pageStep;
    arStep = arrowStep;
    // Sent last, so that a receiver reads the new fields. A change of range alone redraws without
    // a broadcast.
    if (moved)
        message(owner, evBroadcast, cmScrollBarChanged, this);
}

int TScrollBar::scrollStep(ScrollBarPart part) const
{
    const int step = part == sbPageLeft || part == sbPageRight ? pgStep : arStep;
    return part == sbLeftArrow || part == sbPageLeft ? -step : step;
}

// The indicator travels from cell 1 to the last cell but one.
int TScrollBar::indicatorPlace() const
{
    const int64_t range = maxVal - minVal;
    const int64_t travel = std::max(along(size) - 3, 0);
    // Rounds to the nearest cell: in a bar of 10 cells travel is 7, and 50 out of 0 to 100 gives
    // (350 + 50) / 100 = 4, hence cell 5. An empty range stays at cell 1.
    return range ? 1 + static_cast<int>(((value - minVal) * travel + range / 2) / range) : 1;
}

int TScrollBar::valueAt(TPoint global) const
{
    // At least 1, because it is the divisor below. In the same bar cell 5 gives (400 + 3) / 7 =
    // 57, and a pointer beyond either end gives that end's value.
    const int travel = std::max(along(size) - 3, 1);
    const int64_t place = confine(along(makeLocal(global)) - 1, 0, travel);
    return minVal + static_cast<int>((place * (maxVal - minVal) + travel / 2) / travel);
}

ScrollBarPart TScrollBar::partAt(TPoint global) const
{
    const int place = along(makeLocal(global));
    // Places off the ends count as the nearer arrow.
    if (place <= 0)
        return sbLeftArrow;
    if (place >= along(size) - 1)
        return sbRightArrow;
    if (place == indicatorPlace())
        return sbIndicator;
    return place < indicatorPlace() ? sbPageLeft : sbPageRight;
}

void TScrollBar::draw()
{
    constexpr char mediumShade = '\xB1';
    constexpr char darkShade = '\xB2';
    constexpr char square = '\xFE';
    const std::string_view arrows = vertical ? "\x1E\x1F" : "\x11\x10";
    const uint8_t color = getColor(ColorRole::ScrollBar);
    const int length = along(size);

    TDrawBuffer bar;
    bar.moveChar(0, maxVal == minVal ? darkShade : mediumShade, color, length);
    if (maxVal != minVal)
        bar.moveChar(indicatorPlace(), square, color);
    bar.moveChar(0, arrows[0], color);
    bar.moveChar(length - 1, arrows[1], color);
    // Written cell by cell, since in a vertical bar each cell is on a row of its own.
    for (int place = 0; const Cell& cell : bar.first(length)) {
        writeView(vertical ? TPoint{0, place} : TPoint{place, 0}, {&cell, 1});
        ++place;
    }
}

void TScrollBar::trackMouse(TEvent& event)
{
    message(owner, evBroadcast, cmScrollBarClicked, this);
    const ScrollBarPart part = partAt(event.mouse.where);
    if (part == sbIndicator) {
        while (mouseEvent(event, evMouseMove))
            setValue(valueAt(event.mouse.where));
        return;
    }
    // Steps once at the press and again at each repeat, but only while the pointer is over the
    // part first pressed. Paging therefore stops when the indicator reaches the pointer.
    do {
        if (partAt(event.mouse.where) == part)
            setValue(value + scrollStep(part));
    } while (mouseEvent(event, evMouseAuto));
}

bool TScrollBar::obeyKey(uint16_t keyCode)
{
    const struct {
        KeyCode verticalKey;
        KeyCode horizontalKey;
        int newValue;
    } moves[] = {
        {kbUp, kbLeft, value - arStep},       {kbDown, kbRight, value + arStep},
        {kbPgUp, kbCtrlLeft, value - pgStep}, {kbPgDn, kbCtrlRight, value + pgStep},
        {kbCtrlPgUp, kbHome, minVal},         {kbCtrlPgDn, kbEnd, maxVal},
    };
    for (const auto& move : moves) {
        if (keyCode == (vertical ? move.verticalKey : move.horizontalKey)) {
            setValue(move.newValue);
            return true;
        }
    }
    return false;
}

void TScrollBar::handleEvent(TEvent& event)
{
    if (event.what == evMouseDown) {
        trackMouse(event);
        clearEvent(event);
    } else if (event.what == evKeyDown && obeyKey(ctrlToArrow(event.keyDown.keyCode))) {
        clearEvent(event);
    }
}

void TScrollBar::setState(uint16_t flag, bool enable)
{
    TView::setState(flag, enable);
    // Visibility follows activity, so the bar disappears when it is no longer active.
    if (flag == sfActive)
        TView::setState(sfVisible, enable);
}
