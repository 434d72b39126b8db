/// Lines of bounded length, from a peer that may never end a line, or never stop sending them.
#pragma once

#include <functional>
#include <string>

/// Gives bytes as HTGetCharacter does: line ends as LF, and endOfInput when there are no more.
using CharacterSource = std::function<int()>;

class LineReader {
public:
    enum class State { Reading, InputEnded, OverBudget };

    /// Reading stops for good after `budget` bytes. Short lines count as longer than they are, so that the
    /// budget bounds the number of lines too.
    LineReader(CharacterSource characters, size_t maxLineLength, size_t budget)
        : source(std::move(characters)), maxLength(maxLineLength), bytesLeft(budget)
    {
    }

    /// Reads a line, or the next piece of one that is too long. False when reading stopped before the end of
    /// it; text() is then what came.
    bool readPiece();
    /// Drops what is left of a line that was too long. False when reading stopped.
    bool skipRestOfLine();
    /// Reads as much of the next line as fits, and drops the rest.
    bool readLine() { return readPiece() && skipRestOfLine(); }

    /// Without the line end.
    const std::string& text() const { return piece; }
    bool startsLine() const { return isFirstPiece; }
    bool endsLine() const { return isLastPiece; }

    State state() const { return progress; }

private:
    int nextCharacter();

    CharacterSource source;
    size_t maxLength;
    size_t bytesLeft;
    std::string piece;
    bool isFirstPiece = true;
    bool isLastPiece = true;
    State progress = State::Reading;
};
