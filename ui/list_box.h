/// A one-column list of strings that may be wider than the list: Left and Right scroll it sideways.
#pragma once

#include "ui/collection.h"
#include "ui/list_viewer.h"

#include <string>

class TListBoxH : public TListViewer {
public:
    using List = TNSCollection<std::string>;

    /// Either bar may be null. The list scrolls sideways by at most `horizontalRange` characters.
    TListBoxH(const TRect& bounds, TScrollBar* verticalBar, TScrollBar* horizontalBar, int horizontalRange);

    /// Takes the list in place of the one before, and focuses its first item. The choice is in `focused`.
    void newList(List newItems);
    void focusAndDraw(int item) { focusItem(item); }

    std::string_view getText(int item, int maxLength) const override;
    void handleEvent(TEvent& event) override;

private:
    List items;
};
