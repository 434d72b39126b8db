#include "ui/scroller.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar)
    : TView(bounds), hScrollBar(horizontalBar), vScrollBar(verticalBar)
{
    options |= ofSelectable;
}

void TScroller::scrollTo(int x, int y)
{
    const TPoint nearest{confine(x, 0, limit.x - size.x), confine(y, 0, limit.y - size.y)};
    if (nearest != delta)
        drawView();
    delta = nearest;
    updateBars();
}

void TScroller::setLimit(int x, int y)
{
    limit = {x, y};
    scrollTo(delta.x, delta.y);
}

void TScroller::updateBars()
{
    // A page less one line, so that the reader keeps the thread.
    if (owner && hScrollBar)
        hScrollBar->setParams(delta.x, 0, limit.x - size.x, std::max(size.x - 1, 1), hScrollBar->arStep);
    if (owner && vScrollBar)
        vScrollBar->setParams(delta.y, 0, limit.y - size.y, std::max(size.y - 1, 1), vScrollBar->arStep);
}

void TScroller::handleEvent(TEvent& event)
{
    TView::handleEvent(event);
    if (!event.isBroadcast(cmScrollBarChanged))
        return;
    const TPoint before = delta;
    if (event.message.infoPtr == hScrollBar)
        delta.x = confine(hScrollBar->value, 0, limit.x - size.x);
    if (event.message.infoPtr == vScrollBar)
        delta.y = confine(vScrollBar->value, 0, limit.y - size.y);
    if (delta != before)
        drawView();
}

void TScroller::changeBounds(const TRect& bounds)
{
    TView::changeBounds(bounds);
    scrollTo(delta.x, delta.y);
}
