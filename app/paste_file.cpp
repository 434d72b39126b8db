#include "app/quorvel.h"
#include "base/fatal.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/utf8.h"

namespace {

constexpr size_t pieceSize = 1024;
/// The line end in front of the file's text, and the terminator that the limit counts.
constexpr size_t overhead = 3;
/// The callers' texts begin with two placeholders, so one of this length is empty.
constexpr size_t emptyLength = 2;

/// At most `room` bytes. Whatever keeps it from the end of the file is reported.
std::string readForPasting(File& file, size_t room)
{
    std::string bytes;
    bytes.reserve(room);
    std::array<char, pieceSize> piece;
    while (!memoryIsVeryShort()) {
        const long count = file.read(std::span(piece).first(std::min(room - bytes.size(), pieceSize)));
        if (count < 0)
            capfprtf(stderr, Message::PasteReadFailed);
        if (count <= 0)
            return bytes;
        bytes.append(piece.data(), count);
        if (bytes.size() == room) {
            capfprtf(stderr, Message::MemoFull, "filled");
            return bytes;
        }
    }
    capfprtf(stderr, Message::OutOfMemory);
    return bytes;
}

/// Leaves out NUL bytes, and half a character at the end of a file that was cut.
void appendAsScreenText(std::string& text, std::string_view bytes, bool wasCut)
{
    while (!bytes.empty() && !(wasCut && decodeUtf8(bytes).cutShort))
        if (const char character = takeHostCharacter(bytes))
            text += character;
}

} // namespace

void TQuorvel::rdTMemo(std::string& text, size_t limit)
{
    if (text.size() >= limit)
        breakout("TQuorvel::rdTMemo", Fatal::PasteFile);
    if (text.size() + overhead >= limit) {
        capfprtf(stderr, Message::MemoFull, "is already full");
        return;
    }
    if (memoryIsShort()) {
        capfprtf(stderr, Message::PasteNoMemory);
        return;
    }
    const auto name = askForLocalFile();
    if (!name)
        return;
    File file = File::openForReading(*name);
    if (!file) {
        capfprtf(stderr, Message::FileNotOpened, "input ", *name);
        return;
    }

    const size_t room = limit - overhead - text.size();
    const std::string bytes = readForPasting(file, room);
    if (!bytes.empty() && text.size() > emptyLength)
        text += lineEnd;
    appendAsScreenText(text, bytes, bytes.size() == room);
    capfprtf(stdout, Message::Pasted, bytes.size(), *name);
}
