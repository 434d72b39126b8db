/// A one-line text field that scrolls sideways. Its text is selected when it gets the focus, so typing
/// replaces it. Shift with the cursor keys and the mouse select; Ins switches to overwriting.
#pragma once

#include "ui/edit_buffer.h"
#include "ui/view.h"

class TInputLine : public TView {
public:
    /// `maxLength` counts characters, with no terminator.
    TInputLine(const TRect& bounds, int maxLength);

    const std::string& text() const { return buffer.text(); }
    /// Cuts the text to the greatest length.
    void setText(std::string_view newText);

    void draw() override;
    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;

protected:
    /// What draw() shows for a character of the text.
    virtual char shownAs(char character) const { return character; }

private:
    void selectAll();
    void followCaret();
    void trackMouse(TEvent& event);

    EditBuffer buffer;
    int firstPos = 0;
};
