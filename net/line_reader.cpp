/*
 * Cuts incoming characters into lines or pieces of lines, charging each character read to a budget
 * that ends the reading.
 */
#include "net/line_reader.h"

#include "WWW/copy.h"

#include <algorithm>

namespace {

constexpr size_t leastLineCost = 64;

} // namespace

int LineReader::nextCharacter()
{
    if (progress == State::Reading && bytesLeft == 0)
        progress = State::OverBudget;
    if (progress != State::Reading)
        return endOfInput;

    --bytesLeft;
    const int c = source();
    if (c == endOfInput)
        progress = State::InputEnded;
    isLastPiece = c == '\n';
    return c;
}

bool LineReader::readPiece()
{
    isFirstPiece = isLastPiece;
    piece.clear();
    // A line of exactly `maxLength` characters stops here with its LF unread, so the next piece is
    // empty.
    while (piece.size() < maxLength) {
        const int c = nextCharacter();
        if (c == endOfInput)
            return false;
        if (c == '\n')
            break;
        piece += static_cast<char>(c);
    }
    // An empty line thus costs 65: its LF and 64 more.
    if (piece.size() < leastLineCost)
        bytesLeft -= std::min(bytesLeft, leastLineCost - piece.size());
    return true;
}

bool LineReader::skipRestOfLine()
{
    while (!isLastPiece && nextCharacter() != endOfInput) {
    }
    return progress == State::Reading;
}
