/// Turns the bytes that a terminal sends into keys and mouse states.
///
/// It knows the sequences of xterm, tmux, screen, rxvt and the Linux console at once, so it does not depend
/// on TERM being right. An unknown sequence and a character outside the code page are swallowed whole.
#pragma once

#include "platform/terminal.h"

#include <string>
#include <string_view>

class InputDecoder {
public:
    void feed(std::string_view bytes) { pending += bytes; }

    /// Bytes fed and not yet decoded.
    std::string_view waiting() const { return pending; }

    /// The next input. Gives nothing and leaves bytes waiting when they may be the start of a longer
    /// sequence.
    std::optional<TerminalInput> next();

    /// Decides about such a start once it is clear that no more is coming: a lone escape is the Esc key.
    std::optional<TerminalInput> finishSequence();

private:
    std::string pending;
    uint8_t buttons = 0;
};
