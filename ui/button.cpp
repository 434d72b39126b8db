/*
 * Draws a push button and turns a click, the hot key, Space or Enter into its command.
 * handleEvent() recognises the trigger and each way leads to press(), by way of trackMouse() for
 * the mouse. trackMouse() keeps `down` current while draw() reads it, so every change is followed
 * by a redraw.
 */
#include "ui/button.h"

#include "ui/group.h"

TButton::TButton(const TRect& bounds, std::string_view text, uint16_t buttonCommand, ButtonKind buttonKind)
    : TView(bounds), title(text), command(buttonCommand), kind(buttonKind)
{
    options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    if (!commandEnabled(command))
        state |= sfDisabled;
}

void TButton::press()
{
    // The command set is asked here as well, so nothing is posted even if sfDisabled has not
    // caught up with a change.
    if (commandEnabled(command))
        putEvent(TEvent::command(command, this));
}

bool TButton::takesEnter() const
{
    // A current view that is a button takes Enter for itself; with any other current view, or
    // none, the bfDefault button has it.
    return dynamic_cast<const TButton*>(owner->current) ? owner->current == this : kind == bfDefault;
}

ColorRole TButton::faceRole() const
{
    if (getState(sfDisabled))
        return ColorRole::ButtonDisabled;
    if (getState(sfFocused))
        return ColorRole::ButtonFocused;
    return getState(sfActive) && takesEnter() ? ColorRole::ButtonDefault : ColorRole::Button;
}

void TButton::draw()
{
    constexpr char lowerHalfBlock = '\xDC';
    constexpr char upperHalfBlock = '\xDF';
    const uint8_t shadow = getColor(ColorRole::ButtonShadow);
    const uint8_t face = getColor(faceRole());
    // With size.x 12 the face is 10 wide and covers columns 1 to 10, or 2 to 11 when down, hiding
    // the half block in the last column. The shadow must therefore be put in first.
    const int left = down ? 2 : 1;
    const int width = size.x - 2;

    TDrawBuffer row;
    row.moveChar(0, ' ', shadow, size.x);
    row.moveChar(size.x - 1, lowerHalfBlock, shadow);
    row.moveChar(left, ' ', face, width);
    row.moveCStr(left + std::max((width - cstrlen(title)) / 2, 0), title, face,
                 getState(sfDisabled) ? face : getColor(ColorRole::ButtonShortcut));
    writeLine(0, 0, size.x, 1, row);

    const bool shadowIsOnFrame = origin.y + size.y >= owner->size.y;
    if (!shadowIsOnFrame)
        writeChar(2, 1, down ? ' ' : upperHalfBlock, shadow, width);
}

void TButton::trackMouse(TEvent& event)
{
    do {
        down = mouseInView(event.mouse.where);
        drawView();
    } while (mouseEvent(event, evMouseMove));
    down = false;
    drawView();
    // The position is tested again after the loop, so letting go outside the button posts nothing.
    if (mouseInView(event.mouse.where))
        press();
}

void TButton::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    const bool isSpace = event.what == evKeyDown && event.keyDown.charCode() == ' ';
    if (event.what == evMouseDown) {
        trackMouse(event);
        clearEvent(event);
    } else if (isHotKey(event, title) || (isSpace && getState(sfFocused)) ||
               (event.isBroadcast(cmDefault) && takesEnter())) {
        press();
        clearEvent(event);
    } else if (event.isBroadcast(cmCommandSetChanged)) {
        setState(sfDisabled, !commandEnabled(command));
    } else if (event.isBroadcast(cmReceivedFocus)) {
        // A focus change elsewhere can move the default look to or from this button, because
        // takesEnter() depends on the owner's current view.
        drawView();
    }
}

void TButton::setState(uint16_t flag, bool enable)
{
    TView::setState(flag, enable);
    drawView();
}
