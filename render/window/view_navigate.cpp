/*
 * Moves the current region and the scroll position, and follows links. Keyboard steps, tags and
 * restored positions meet in setPosition or scrollToAnchor, which also redraw, while hitTest and
 * findTag merely change the current region and leave drawing to the caller. Activation either
 * jumps within the page or posts a command for the rest of the program.
 */
#include "render/window/url_view.h"

#include "base/commands.h"
#include "base/request.h"
#include "base/text.h"
#include "render/window/room.h"

std::optional<Target> TURLView::targetURL(bool closeQuote)
{
    return currentRegion() ? targetOf(*currentRegion(), closeQuote) : std::nullopt;
}

void TURLView::findTag(std::string_view name)
{
    // For "part?x=1" the tag is "part". A tag that is not found leaves the current region alone.
    const std::string_view tag = beforeFirst(name, '?');
    const int found = tag.empty() ? noRegion : rendering->regions.firstTagged(tag);
    if (found != noRegion)
        current = found;
}

void TURLView::setPosition(Position wanted)
{
    // An index out of range is ignored, and a top line out of range means that the current region
    // decides where to scroll.
    if (wanted.anchorIndex >= 0 && wanted.anchorIndex < rendering->regions.count())
        current = wanted.anchorIndex;
    if (wanted.topLine < 0 || wanted.topLine >= limit.y)
        return scrollToAnchor();
    scrollTo(delta.x, wanted.topLine);
    drawView();
}

void TURLView::scrollToAnchor()
{
    if (const TRegion* const region = currentRegion()) {
        const int line = rendering->lineFile.lineAt(region->start);
        // A region that starts on a visible line causes no scrolling; any other gets its line at
        // the top.
        if (line < delta.y || line >= endOfVisibleLines())
            scrollTo(delta.x, line);
    }
    drawView();
}

void TURLView::nextAnchor()
{
    if (const int count = rendering->regions.count())
        setPosition({.anchorIndex = (current + 1) % count});
}

void TURLView::prevAnchor()
{
    // Adding count first keeps the remainder from being negative: with 5 regions, 0 leads to 4.
    if (const int count = rendering->regions.count())
        setPosition({.anchorIndex = (current + count - 1) % count});
}

bool TURLView::hitTest(TPoint cell)
{
    const int lineNumber = delta.y + cell.y;
    if (rendering->regions.empty() || lineNumber < 0 || lineNumber >= limit.y)
        return false;
    const auto line = readLine(lineNumber);
    if (!line)
        return false;

    // The cell behind the text counts, for the sake of a link that goes on in the next line.
    const int column = delta.x + cell.x - line->indent;
    if (column < 0 || column > std::ssize(line->text))
        return false;
    const int found = rendering->regions.firstAt(line->textOffset + column);
    if (found != noRegion)
        current = found;
    return found != noRegion;
}

// Needs a current region, which activate ensures by having found a target first.
bool TURLView::isJump(std::string_view address)
{
    // From the result of a POST, a plain link to the same address means the page that a GET brings.
    const bool isOtherPage = wasPosted && !contains(address, "#");
    return !reloadFlag && !isOtherPage && currentRegion()->type == ControlType::Link &&
           beforeFirst(address, '#') == beforeFirst(getURL(), '#');
}

void TURLView::activate()
{
    auto target = hasRoomFor() ? targetURL() : std::nullopt;
    if (!target)
        return;
    if (!isJump(target->address))
        return putEvent(TEvent::command(cmActivateRegion, this));

    // The position is taken before the region and scrolling change, so the request records the
    // place that is being left.
    linkRequest = {.url = std::move(target->address), .position = position()};
    // Cleared so that the test below can tell a tag that was found from one that was not.
    current = noRegion;
    findTag(afterFirst(linkRequest.url, '#'));
    if (current != noRegion)
        scrollToAnchor();
    else
        setPosition({0, 0});
    // The event carries just a pointer, so the request must live on after this call.
    putEvent(TEvent::command(cmLinkRequest, &linkRequest));
}
