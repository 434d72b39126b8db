/// The pieces that the dialogs of the document windows have in common.
#pragma once

#include "base/dialogs.h"
#include "ui/list_box.h"
#include "ui/memo.h"

/// The bounds of a dialog nearly as wide as the desktop, near its top or near its bottom.
TRect dialogStrip(int height, bool atTop);

/// The row of the screen on which a view begins.
inline int screenRowOf(const TView& view)
{
    return view.makeGlobal({}).y;
}

constexpr int buttonWidth = 12;

struct ButtonText {
    std::string_view title;
    uint16_t command = cmOK;
};
constexpr ButtonText okButton{"~O~K", cmOK};
constexpr ButtonText cancelButton{"~C~ancel", cmCancel};

/// A row of buttons, `step` columns apart. The first is the default.
void addButtons(TDialog& dialog, TPoint first, int step, std::initializer_list<ButtonText> buttons);
/// The same, spread over the dialog's width just above its bottom edge.
void addButtons(TDialog& dialog, std::initializer_list<ButtonText> buttons);

/// These have their scroll bars just outside `bounds`, at the right and below.
TListBoxH* addList(TDialog& dialog, const TRect& bounds, int horizontalRange, TListBoxH::List items);
TMemo* addMemo(TDialog& dialog, const TRect& bounds, int capacity, std::string_view text);

/// What a memo has room for beyond any text that is kept in it.
constexpr int memoRoom = 4079;

/// The most of an address that the clipboard takes and that a list shows.
constexpr size_t maxClipLength = 250;

/// The clipboard is the list of earlier addresses that Open URL offers.
void addToClipboard(std::string_view screenText);
