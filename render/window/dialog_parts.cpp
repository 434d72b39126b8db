/*
 * Builds the pieces that the document windows' dialogs share and inserts them into the dialog that
 * the caller passes. The bounds given for a list or a memo cover its text alone: the bars take the
 * column and the row just beyond, so the caller has to leave those free. Both bars are made before
 * the view, since its constructor takes them.
 */
#include "render/window/dialog_parts.h"

#include "ui/button.h"
#include "ui/history.h"
#include "ui/program.h"

namespace {

TScrollBar* addBarAtRight(TDialog& dialog, const TRect& of)
{
    return dialog.emplace<TScrollBar>({of.b.x, of.a.y, of.b.x + 1, of.b.y});
}

TScrollBar* addBarBelow(TDialog& dialog, const TRect& of)
{
    return dialog.emplace<TScrollBar>({of.a.x, of.b.y, of.b.x, of.b.y + 1});
}

} // namespace

TRect dialogStrip(int height, bool atTop)
{
    const TPoint desktop = TProgram::deskTop->size;
    // At the bottom one row stays free: on a desktop of 23 rows a height of 8 gives 14 to 22, the
    // end exclusive.
    const int top = atTop ? 1 : std::max(desktop.y - 1 - height, 0);
    return {1, top, desktop.x - 1, top + height};
}

void addButtons(TDialog& dialog, TPoint first, int step, std::initializer_list<ButtonText> buttons)
{
    constexpr int margins = 4;
    TPoint at = first;
    for (const auto& [title, command] : buttons) {
        const TPoint extent{std::max(buttonWidth, cstrlen(title) + margins), 2};
        dialog.emplace<TButton>({at, at + extent}, title, command,
                                title == buttons.begin()->title ? bfDefault : bfNormal);
        at.x += step;
    }
}

void addButtons(TDialog& dialog, std::initializer_list<ButtonText> buttons)
{
    // The list must not be empty, as its size divides. A dialog 62 wide with three buttons has
    // steps of 20, and the first button begins at 1 + 8 / 2 = 5, centred in its share.
    const int step = (dialog.size.x - 2) / static_cast<int>(buttons.size());
    addButtons(dialog, {1 + std::max(step - buttonWidth, 0) / 2, dialog.size.y - 3}, step, buttons);
}

TListBoxH* addList(TDialog& dialog, const TRect& bounds, int horizontalRange, TListBoxH::List items)
{
    TScrollBar* const vertical = addBarAtRight(dialog, bounds);
    TScrollBar* const horizontal = addBarBelow(dialog, bounds);
    auto* const list = dialog.emplace<TListBoxH>(bounds, vertical, horizontal, horizontalRange);
    list->newList(std::move(items));
    return list;
}

TMemo* addMemo(TDialog& dialog, const TRect& bounds, int capacity, std::string_view text)
{
    TScrollBar* const vertical = addBarAtRight(dialog, bounds);
    TScrollBar* const horizontal = addBarBelow(dialog, bounds);
    // TMemo takes the horizontal bar first, TListBoxH the vertical one; the compiler would not
    // notice a swap.
    auto* const memo = dialog.emplace<TMemo>(bounds, horizontal, vertical, capacity);
    memo->setText(text);
    return memo;
}

void addToClipboard(std::string_view screenText)
{
    historyAdd(addressHistory, screenText.substr(0, maxClipLength));
}
