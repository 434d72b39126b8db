/// The lines of an NNTP session, apart from the connection that carries them.
#pragma once

#include "net/line_reader.h"

#include <string_view>

class NewsSession {
public:
    /// Tells whether all of the bytes were sent.
    using Sender = std::function<bool(std::string_view bytes)>;

    NewsSession(CharacterSource source, Sender sender);

    /// Sends a command, given without its line end, or none, and reads the reply line. Gives its code, or -1.
    int HTNews_response(std::string_view command = {});
    const std::string& reply() const { return replyLine; }

    /// Reads the next line of the text behind a reply, or the next piece of a long one. False at the end of
    /// the text, and once the session has broken and what had come has been given.
    bool readText();
    /// Likewise, but the rest of a long line is dropped.
    bool readHeader();

    /// Without the line end, and without the dot that protects a line beginning with one.
    std::string_view text() const;
    bool hadDot() const { return lines.startsLine() && lines.text().starts_with('.'); }
    bool startsLine() const { return lines.startsLine(); }
    bool endsLine() const { return lines.endsLine(); }

    bool isBroken() const { return sendFailed || lines.state() != LineReader::State::Reading; }
    /// It was broken off because the server sent more than any article or list needs.
    bool wasTooLong() const { return lines.state() == LineReader::State::OverBudget; }

private:
    LineReader lines;
    Sender send;
    std::string replyLine;
    bool sendFailed = false;
};

/// A control character, or one from 128 up.
constexpr bool isBelowBlank(char c)
{
    return static_cast<signed char>(c) < ' ';
}
