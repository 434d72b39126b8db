/// A view of a part of something larger. It touches its scroll bars, either of which may be null, only
/// once it is inserted: a new scroller can be prepared while another still uses the same bars.
#pragma once

#include "ui/scroll_bar.h"

class TScroller : public TView {
public:
    TScroller(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar);

    TPoint delta; ///< The first visible column and line.
    TPoint limit; ///< The columns and lines there are.

    /// Scrolls as near as the limit allows.
    void scrollTo(int x, int y);
    void setLimit(int x, int y);

    void handleEvent(TEvent& event) override;
    void changeBounds(const TRect& bounds) override;

protected:
    void inserted() override { updateBars(); }

    TScrollBar* hScrollBar;
    TScrollBar* vScrollBar;

private:
    void updateBars();
};
