/// A push button, two rows high with its shadow, that posts a command.
#pragma once

#include "ui/view.h"

#include <string>

enum ButtonKind { bfNormal, bfDefault };

class TButton : public TView {
public:
    /// Enter presses the default button unless another button has the focus.
    TButton(const TRect& bounds, std::string_view title, uint16_t command, ButtonKind kind = bfNormal);

    void press();

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;

private:
    bool takesEnter() const;
    ColorRole faceRole() const;
    void trackMouse(TEvent& event);

    std::string title;
    uint16_t command;
    ButtonKind kind;
    bool down = false;
};
