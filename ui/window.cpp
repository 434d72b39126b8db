#include "ui/window.h"

#include "ui/frame.h"
#include "ui/scroll_bar.h"

#include <utility>

TWindow::TWindow(const TRect& bounds, std::string_view initialTitle, int windowNumber)
    : TGroup(bounds), number(windowNumber), title(initialTitle)
{
    state |= sfShadow;
    options |= ofTopSelect | ofBuffered;
    growMode = gfGrowAll | gfGrowRel;
    frame = emplace<TFrame>(getExtent(), *this);
}

void TWindow::setTitle(std::string_view text)
{
    title = text;
    frame->drawView();
}

TScrollBar* TWindow::standardScrollBar(uint8_t kind)
{
    const TRect bounds = kind & sbVertical ? TRect(size.x - 1, 1, size.x, size.y - 1)
                                           : TRect(2, size.y - 1, size.x - 2, size.y);
    TScrollBar* const bar = emplace<TScrollBar>(bounds);
    if (kind & sbHandleKeyboard)
        bar->options |= ofPostProcess;
    return bar;
}

void TWindow::close()
{
    if (owner && valid(cmClose))
        owner->destroyLater(this);
}

void TWindow::zoom()
{
    if (!owner)
        return;
    if (!isZoomed()) {
        unzoomed = {getBounds(), owner->size};
        locate(owner->getExtent());
    } else if (const auto before = std::exchange(unzoomed, std::nullopt)) {
        locate(calcBounds(before->bounds, owner->size - before->deskSize));
    }
}

bool TWindow::isZoomed() const
{
    return owner && size == owner->size;
}

void TWindow::drag(TEvent& event, uint8_t mode)
{
    TPoint min, max;
    sizeLimits(min, max);
    dragView(event, mode, owner->getExtent(), min, max);
}

void TWindow::handleEvent(TEvent& event)
{
    TGroup::handleEvent(event);
    if (event.isKey(kbTab) || event.isKey(kbShiftTab)) {
        selectNext(event.isKey(kbTab));
        clearEvent(event);
    } else if ((event.what & evCommand) && obey(event)) {
        clearEvent(event);
    }
}

bool TWindow::obey(TEvent& event)
{
    if (!owner || (event.message.infoPtr && event.message.infoPtr != this))
        return false;
    if (event.isCommand(cmResize) && (flags & (wfMove | wfGrow)))
        drag(event, (flags & wfMove ? dmDragMove : 0) | (flags & wfGrow ? dmDragGrow : 0));
    else if (event.isCommand(cmZoom) && (flags & wfZoom))
        zoom();
    else if (event.isCommand(cmClose) && (flags & wfClose) && getState(sfModal))
        endModal(cmCancel);
    else if (event.isCommand(cmClose) && (flags & wfClose))
        close();
    else
        return false;
    return true;
}

void TWindow::setState(uint16_t flag, bool enable)
{
    TGroup::setState(flag, enable);
    if (flag != sfSelected)
        return;
    setState(sfActive, enable);
    setCmdState({cmNext}, enable);
    setCmdState({cmResize}, enable && (flags & (wfMove | wfGrow)));
    setCmdState({cmClose}, enable && (flags & wfClose));
    setCmdState({cmZoom}, enable && (flags & wfZoom));
}

void TWindow::sizeLimits(TPoint& min, TPoint& max) const
{
    TView::sizeLimits(min, max);
    min = smallestWindow;
    if (!(flags & wfGrow))
        min = max = size;
}

TRect TWindow::calcBounds(TRect bounds, TPoint delta) const
{
    const bool wasZoomed = unzoomed && bounds.size() == owner->size - delta;
    if (wasZoomed)
        return owner->getExtent();
    const TPoint recentring{options & ofCenterX ? (owner->size.x - size.x) / 2 - bounds.a.x : 0,
                            options & ofCenterY ? (owner->size.y - size.y) / 2 - bounds.a.y : 0};
    return fitted(TView::calcBounds(bounds, delta).moved(recentring));
}

TRect TWindow::fitted(const TRect& bounds) const
{
    TPoint min, max;
    sizeLimits(min, max);
    const TPoint extent{confine(bounds.width(), min.x, max.x), confine(bounds.height(), min.y, max.y)};
    const TPoint room = owner->size - extent;
    const TPoint corner{confine(bounds.a.x, 0, room.x), confine(bounds.a.y, 0, room.y)};
    return {corner, corner + extent};
}
