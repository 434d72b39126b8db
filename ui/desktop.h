/// The patterned ground that the windows lie on.
#pragma once

#include "ui/group.h"

class TDeskTop : public TGroup {
public:
    explicit TDeskTop(const TRect& bounds);

    /// These arrange the visible windows that have ofTileable. Where those would not fit, nothing moves.
    void tile(const TRect& area);
    void cascade(const TRect& area);

    /// False when no visible window has the number.
    bool selectWindow(int number);

    void handleEvent(TEvent& event) override;

private:
    std::vector<TView*> tileableViews() const;
};
