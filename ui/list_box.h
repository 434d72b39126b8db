/// A one-column list of strings that may be wider than the list: Left and Right scroll it sideways.
#pragma once

#include "ui/collection.h"
#include "ui/list_viewer.h"

#include <string>

class TListBoxH : public TListViewer {
public:
    using List = TNSCollection<std::string>;

    /// A list, and the choice in it.
    struct Record {
        List* list;
        int selection;
    };

    /// Either bar may be null. The list scrolls sideways by at most `horizontalRange` characters.
    TListBoxH(const TRect& bounds, TScrollBar* verticalBar, TScrollBar* horizontalBar, int horizontalRange);

    /// Takes the list in place of the one before, and focuses its first item. The choice is in `focused`.
    void newList(List newItems);
    void focusAndDraw(int item) { focusItem(item); }

    Record getData() { return {&items, focused}; }
    /// Takes the record's list as newList() does, unless it is this box's own, and focuses the selection.
    void setData(const Record& record);

    std::string_view getText(int item, int maxLength) const override;
    void handleEvent(TEvent& event) override;

private:
    List items;
};
