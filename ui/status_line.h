/// The bottom line, which turns its keys, and clicks on its texts, into commands.
#pragma once

#include "ui/view.h"

#include <string>
#include <vector>

/// An item without text only binds its key.
struct TStatusItem {
    std::string text;
    uint16_t keyCode = kbNoKey;
    uint16_t command = 0;
};

class TStatusLine : public TView {
public:
    TStatusLine(const TRect& bounds, std::vector<TStatusItem> statusItems);

    void draw() override;
    void handleEvent(TEvent& event) override;

private:
    const TStatusItem* itemAt(TPoint global) const;
    void trackMouse(TEvent& event);

    std::vector<TStatusItem> items;
    const TStatusItem* pressed = nullptr;
};
