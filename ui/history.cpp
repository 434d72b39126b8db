/*
 * Keeps recent input texts in lists by number and lets the user pick one from a small modal
 * window. A THistory view records its line's text on cmRecordHistory and opens the window on a
 * click or Down. The window copies the list, and its focused index is then used as a history
 * index, so both must keep the same order.
 */
#include "ui/history.h"

#include "ui/list_box.h"
#include "ui/program.h"
#include "ui/window.h"

#include <map>

namespace {

constexpr size_t maxEntries = 32;
constexpr size_t maxEntryLength = 1023;

/// Each list has its newest entry first.
std::map<int, std::vector<std::string>> lists;

class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, const std::vector<std::string>& entries) : TWindow(bounds, "")
    {
        flags = wfClose;
        growMode = 0;
        TListBoxH::List items;
        int longest = 0;
        for (const std::string& entry : entries) {
            items.insert(entry);
            longest = std::max(longest, static_cast<int>(entry.size()));
        }
        const TRect inside = getExtent().grown(-1, -1);
        TScrollBar* const verticalBar = standardScrollBar(sbVertical);
        TScrollBar* const horizontalBar = standardScrollBar(sbHorizontal);
        // The list box starts its text in the second column, so 20 columns show 19 characters; a
        // longest entry of 30 then leaves 11 to scroll.
        list = emplace<TListBoxH>(inside, verticalBar, horizontalBar, longest - (inside.width() - 1));
        list->newList(std::move(items));
    }

    void handleEvent(TEvent& event) override
    {
        // A double click in the list arrives as cmDefault. Enter and Esc are taken before the base
        // class can pass them to the list.
        if (event.isKey(kbEnter) || event.isBroadcast(cmDefault))
            endModal(cmOK);
        else if (event.isKey(kbEsc) || (event.what == evMouseDown && !mouseInView(event.mouse.where)))
            endModal(cmCancel);
        else
            TWindow::handleEvent(event);
    }

    TListBoxH* list;
};

} // namespace

void historyAdd(int id, std::string_view text)
{
    if (text.empty())
        return;
    std::string entry(text.substr(0, maxEntryLength));
    std::vector<std::string>& list = lists[id];
    // Removing an equal entry first frees its place, so repeating a text in a full list pushes out
    // no other. The text is already cut, so inputs that share their first 1023 characters count as
    // one.
    std::erase(list, entry);
    if (list.size() == maxEntries)
        list.pop_back();
    list.insert(list.begin(), std::move(entry));
}

int historyCount(int id)
{
    // An unknown number gets an empty list here, and the count is 0.
    return static_cast<int>(lists[id].size());
}

std::string historyStr(int id, int index)
{
    return index >= 0 && index < historyCount(id) ? lists[id][index] : std::string();
}

THistory::THistory(const TRect& bounds, TInputLine* inputLine, int id)
    : TView(bounds), link(inputLine), historyId(id)
{
    options |= ofPostProcess;
}

void THistory::draw()
{
    writeStr(0, 0, " \x19 ", getColor(ColorRole::Button));
}

void THistory::handleEvent(TEvent& event)
{
    const bool isDown = event.what == evKeyDown && ctrlToArrow(event.keyDown.keyCode) == kbDown;
    if (event.what == evMouseDown || (isDown && link->getState(sfFocused))) {
        clearEvent(event);
        offerList();
    } else if (event.isBroadcast(cmRecordHistory)) {
        historyAdd(historyId, link->text());
    }
}

void THistory::offerList()
{
    constexpr int height = 9;
    link->select();
    TDeskTop& deskTop = *TProgram::deskTop;
    TPoint corner = deskTop.makeLocal(link->makeGlobal({-1, -1}));
    // On a desktop of 23 rows the window starts at row 14 at the lowest, so all 9 of its rows fit.
    corner.y = confine(corner.y, 0, deskTop.size.y - height);
    THistoryWindow window({corner, corner + TPoint{link->size.x + 2, height}}, lists[historyId]);
    if (deskTop.execView(window) == cmOK && window.list->range > 0)
        link->setText(historyStr(historyId, window.list->focused));
}
