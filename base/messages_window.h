/// The Messages window, which receives everything that base/messages.h prints. Closing only hides it.
#pragma once

#include "ui/window.h"

class TTerminal;

class TCapture : public TWindow {
public:
    /// Becomes `messagesWindow` for as long as it lives.
    TCapture(const TRect& bounds, std::string_view title, size_t bufferSize);
    ~TCapture() override;

    /// Appends screen text and scrolls to the end. Allocates nothing.
    void write(std::string_view text);
    /// What the window still holds, with the line end that is held back.
    std::string text() const;

    void handleEvent(TEvent& event) override;

private:
    TTerminal* terminalView = nullptr; ///< Null when the window is silenced.
    bool lineEndPending = false;
};

/// Null before and after the application; what is printed then is dropped.
inline TCapture* messagesWindow = nullptr;

/// Whether the switches have silenced the window: /B without /U.
bool messagesAreDiscarded();

/// Brings the window to the front, scrolled to its end, unless it is silenced.
void showMessages();
void hideMessages();
