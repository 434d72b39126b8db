/// Moving bytes from a file or a connection into a stream stack.
#pragma once

#include "WWW/anchor.h"
#include "WWW/stream.h"
#include "platform/files.h"

/// Turns CR, LF and CR LF into LF, one character at a time.
class LineEnds {
public:
    /// False for a character that is to be dropped.
    bool convert(char& c);

private:
    bool had_CR = false;
};

/// A stream that turns CR, LF and CR LF into LF.
StreamPtr HTNetToText(StreamPtr sink);

constexpr int endOfInput = -1;

/// Reads a connection through the caller's buffer.
class CharacterReader {
public:
    CharacterReader() = default;
    CharacterReader(int connection, std::span<char> room) : socketSlot(connection), buffer(room) {}

    /// Gives every line end as LF, and endOfInput at the end or after an error.
    int next();

private:
    int socketSlot = 0;
    std::span<char> buffer;
    std::string_view unread;
    LineEnds lineEnds;
};

/// The one reader that works in the transfer buffer. Starting it drops what it had read ahead.
void HTInitInput(int slot);
int HTGetCharacter();

void HTCopyNoCR(int slot, HTStream& sink);

/// A read error or Esc ends the copy and sets `loadCutShort`.
void HTFileCopy(File& file, HTStream& sink);

/// These convert all that the source gives, and return a load status.
int HTParseSocket(HTFormat rep_in, HTFormat rep_out, HTParentAnchor* anchor, int slot, StreamPtr sink);
int HTParseFile(HTFormat rep_in, HTFormat rep_out, HTParentAnchor* anchor, File& file, StreamPtr sink);
