/// A grey window of fixed size, run by `TProgram::deskTop->execView(dialog)`. Enter presses the default
/// button, Esc cancels, and cmOK, cmCancel, cmYes and cmNo end it. It may be run more than once.
#pragma once

#include "ui/window.h"

class TDialog : public TWindow {
public:
    TDialog(const TRect& bounds, std::string_view title);
    /// A dialog in the middle of the desktop.
    TDialog(int width, int height, std::string_view title);

    void handleEvent(TEvent& event) override;
    bool valid(uint16_t command) override;
};
