#include "ui/view.h"

#include "ui/program.h"

#include <climits>
#include <utility>

TView::TView(const TRect& bounds)
    : origin(bounds.a), size{std::max(bounds.width(), 0), std::max(bounds.height(), 0)}
{
}

TPoint TView::makeGlobal(TPoint local) const
{
    return owner ? owner->makeGlobal(local + origin) : local + origin;
}

void TView::locate(TRect bounds)
{
    TPoint min, max;
    sizeLimits(min, max);
    bounds.b =
        bounds.a + TPoint{confine(bounds.width(), min.x, max.x), confine(bounds.height(), min.y, max.y)};
    if (bounds != getBounds())
        changeBounds(bounds);
}

void TView::changeBounds(const TRect& bounds)
{
    origin = bounds.a;
    if (std::exchange(size, bounds.size()) != bounds.size())
        drawView();
    if (owner)
        owner->drawView();
}

void TView::sizeLimits(TPoint& min, TPoint& max) const
{
    min = {};
    max = owner ? owner->size : TPoint{INT_MAX, INT_MAX};
}

TRect TView::calcBounds(TRect bounds, TPoint delta) const
{
    const auto follow = [this](int& edge, uint8_t flag, int ownerLength, int growth) {
        if (!(growMode & flag))
            return;
        const int before = ownerLength - growth;
        edge =
            (growMode & gfGrowRel) && before > 0 ? (edge * ownerLength + before / 2) / before : edge + growth;
    };
    follow(bounds.a.x, gfGrowLoX, owner->size.x, delta.x);
    follow(bounds.b.x, gfGrowHiX, owner->size.x, delta.x);
    follow(bounds.a.y, gfGrowLoY, owner->size.y, delta.y);
    follow(bounds.b.y, gfGrowHiY, owner->size.y, delta.y);
    bounds.b = {std::max(bounds.a.x, bounds.b.x), std::max(bounds.a.y, bounds.b.y)};
    return bounds;
}

void TView::setState(uint16_t flag, bool enable)
{
    if (getState(flag) == enable)
        return;
    state ^= flag;
    if (!owner)
        return;
    if (flag == sfVisible || flag == sfShadow)
        owner->drawView();
    if ((flag == sfVisible || flag == sfDisabled) && (options & ofSelectable))
        owner->resetCurrent();
    if (flag == sfFocused)
        message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
}

void TView::show()
{
    setState(sfVisible, true);
}

void TView::hide()
{
    setState(sfVisible, false);
}

void TView::select()
{
    if (options & ofTopSelect)
        makeFirst();
    else if (owner && canBeCurrent())
        owner->setCurrent(this);
}

void TView::makeFirst()
{
    if (owner)
        owner->bringToFront(*this);
}

bool TView::canBeCurrent() const
{
    return (options & ofSelectable) && getState(sfVisible) && !getState(sfDisabled);
}

bool TView::valid(uint16_t)
{
    return true;
}

void TView::draw()
{
    for (int y = 0; y < size.y; ++y)
        writeChar(0, y, ' ', getColor(ColorRole::ScrollerText), size.x);
}

void TView::drawView()
{
    stale = true;
    for (TView* outer = owner; outer; outer = outer->owner)
        outer->staleInside = true;
}

void TView::paint(const Canvas& target, bool)
{
    // A fatal stop inside draw() paints the screen, and must not come back here.
    if (canvas)
        return;
    stale = false;
    canvas = &target;
    draw();
    canvas = nullptr;
}

Palette TView::getPalette() const
{
    return owner ? owner->getPalette() : wpBlueWindow;
}

void TView::writeView(TPoint at, std::span<const Cell> cells)
{
    if (canvas)
        canvas->write(at, cells);
    else
        drawView();
}

void TView::writeLine(int x, int y, int width, int height, const TDrawBuffer& buffer)
{
    for (int row = y; row < y + height; ++row)
        writeView({x, row}, buffer.first(width));
}

void TView::writeChar(int x, int y, char character, uint8_t attribute, int count)
{
    TDrawBuffer buffer;
    buffer.moveChar(0, character, attribute, count);
    writeLine(x, y, count, 1, buffer);
}

void TView::writeStr(int x, int y, std::string_view text, uint8_t attribute)
{
    TDrawBuffer buffer;
    writeLine(x, y, buffer.moveStr(0, text, attribute), 1, buffer);
}

void TView::handleEvent(TEvent& event)
{
    if (event.what != evMouseDown || !owner || getState(sfSelected) || !canBeCurrent())
        return;
    select();
    if (!(options & ofFirstClick))
        clearEvent(event);
}

void TView::putEvent(const TEvent& event)
{
    if (TProgram::application)
        TProgram::application->pending = event;
}

bool TView::mouseEvent(TEvent& event, uint16_t mask)
{
    awaitInput(event, mask | evMouseUp);
    return event.what != evMouseUp;
}

void TView::awaitInput(TEvent& event, uint16_t mask)
{
    TEvent posted;
    do {
        TProgram::application->awaitEvent(event);
        if (event.what & evMessage)
            posted = event;
    } while (!(event.what & mask));
    putEvent(posted);
}

void TView::endModal(uint16_t command)
{
    if (owner)
        owner->endModal(command);
}

bool TView::commandEnabled(uint16_t command)
{
    return !disabledCommands.has(command);
}

void TView::setCmdState(const TCommandSet& commands, bool enable)
{
    if (enable)
        disabledCommands -= commands;
    else
        disabledCommands += commands;
}

bool TView::isHotKey(const TEvent& event, std::string_view text) const
{
    const char key = hotKey(text);
    if (event.what != evKeyDown || !key)
        return false;
    return altCharacter(event.keyDown.keyCode) == key ||
           (owner->phase == TGroup::Phase::PostProcess && upperCase(event.keyDown.charCode()) == key);
}

bool message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr)
{
    if (!receiver)
        return false;
    TEvent event{what, {}, {}, {command, infoPtr}};
    receiver->handleEvent(event);
    return event.what == evNothing;
}
