#include "render/window/url_window.h"

#include "WWW/parse.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/text.h"
#include "render/window/dialog_parts.h"
#include "render/window/hooks.h"
#include "render/window/room.h"
#include "ui/static_text.h"

namespace {

constexpr uint16_t cmGoBackTo = cmOK;
constexpr uint16_t cmGoAgain = cmYes;
constexpr uint16_t cmPasteAddress = cmNo;

constexpr size_t maxHistoryBytes = 2 << 20;

size_t bytesOf(const TVisitedURL& visit)
{
    return sizeof visit + visit.url.size() + (visit.referer ? visit.referer->size() : 0);
}

bool isSameDocument(const TVisitedURL& a, const TVisitedURL& b)
{
    return beforeFirst(a.url, '#') == beforeFirst(b.url, '#') && a.posted.get() == b.posted.get();
}

} // namespace

size_t TURLWindow::historyBytes() const
{
    size_t bytes = 0;
    for (const TVisitedURL& visit : history)
        bytes += bytesOf(visit);
    return bytes;
}

/// Forgets the oldest entries to make room.
void TURLWindow::remember(TVisitedURL visit)
{
    history.insert(std::move(visit));
    for (size_t bytes = historyBytes(); bytes > maxHistoryBytes;)
        bytes -= bytesOf(history.atRemove(0));
}

void TURLWindow::setReferer(const TVisitedURL& visit)
{
    refererString = displayableAddress(visit.referer ? *visit.referer : beforeLast(visit.url, '#'));
}

/// Removes the nth entry from the end.
void TURLWindow::popHistory(int n)
{
    history.atRemove(history.getCount() - n);
}

/// The entry of the clone's own load goes, unless that load did not bring the source's document.
void TURLWindow::copyHistory(const TURLWindow& source, Outcome ownLoad)
{
    if (memoryIsVeryShort()) {
        capfprtf(stderr, Message::HistoryNotCopied);
        return postDeferredClose();
    }
    TVisitedURL own = history.atRemove(0);
    for (const TVisitedURL& visit : source.history)
        history.insert(visit);
    if (ownLoad != Outcome::Shown)
        history.insert(std::move(own));
}

void TURLWindow::recordJump(const TVisitedURL& request)
{
    TVisitedURL& left = lastVisit();
    left.position = request.position;
    const std::string_view place = std::string_view(request.url).substr(beforeFirst(request.url, '#').size());
    remember({joined({beforeFirst(left.url, '#'), place}), left.url, request.position, left.posted});
    updateCommands(true);
}

/// Shows an earlier entry again, and forgets those behind it unless the window stayed as it was.
void TURLWindow::goBackTo(int index)
{
    const TVisitedURL& earlier = history.at(index);
    const int leftBehind = history.getCount() - index;
    if (isSameDocument(earlier, lastVisit())) {
        view->setPosition(earlier.position);
        history.insert(earlier);
    } else {
        setReferer(earlier);
        if (URLoader({earlier.url, earlier.position, earlier.posted}) == Outcome::SavedToFile)
            return;
    }

    // Counted from the end, because the new entry may have pushed out the oldest.
    for (int i = 0; i < leftBehind && history.getCount() > 1; ++i)
        popHistory(2);
    // Forgetting the result of a POST frees it, and that message takes the focus.
    makeFirst();
    updateCommands(true);
}

void TURLWindow::reformat()
{
    // Whatever comes of the load, this width is not tried again.
    view->formattedWidth = view->size.x;
    // Better the old width than a page that is cut short and has lost what was filled in.
    if (!hasRoomFor(view->bytesInUse()))
        return;
    setReferer(lastVisit());
    const LoadRequest again{.address = view->getURL(),
                            .position = view->position(),
                            .posted = lastVisit().posted,
                            .keepsFormValues = true};
    if (URLoader(again) != Outcome::SavedToFile)
        popHistory(2);
    updateCommands(true);
}

/// Runs the Go To dialog and does what was chosen; false when that was nothing.
bool TURLWindow::goTo()
{
    constexpr int height = 12;
    constexpr int margins = 7;
    if (!hasRoomFor(historyBytes()))
        return false;
    TListBoxH::List addresses;
    int listWidth = 4;
    for (const TVisitedURL& visit : history) {
        std::string shown = addressForScreen(visit.url).substr(0, maxClipLength);
        listWidth = std::max(listWidth, static_cast<int>(shown.size()) + 1);
        addresses.insert(std::move(shown));
    }

    TDialog dialog(dialogStrip(height, screenRowOf(*this) > height + 2), "Go To");
    const int excess = std::max(listWidth + margins - dialog.size.x, 0);
    TListBoxH* const list = addList(dialog, {2, 2, dialog.size.x - 3, 8}, excess, std::move(addresses));
    list->focusAndDraw(history.getCount() - 1);
    dialog.emplace<TLabel>({2, 1, 20, 2}, "Visited URL(s)", list);
    addButtons(
        dialog, {6, 10}, 18,
        {{"Go ~B~ack", cmGoBackTo}, {"Go ~A~gain", cmGoAgain}, {"~P~aste", cmPasteAddress}, cancelButton});

    const uint16_t command = runModal(dialog);
    const TVisitedURL& chosen = history.at(list->focused);
    if (command == cmGoBackTo && &chosen != &lastVisit()) {
        goBackTo(list->focused);
    } else if (command == cmGoAgain) {
        setReferer(chosen);
        requestWindow(chosen.url);
    } else if (command == cmPasteAddress) {
        addToClipboard(addressForScreen(chosen.url));
    }
    return command != cmCancel;
}
