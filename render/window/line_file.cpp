/*
 * Keeps formatted lines as records in a file, each an indent and a length followed by the text,
 * and finds them through an index of their offsets. One buffer serves both directions: append()
 * gathers records in it, and read() uses it as a window on the file. So finish() has to come
 * between the last append() and the first read().
 */
#include "render/window/line_file.h"

#include "base/fatal.h"
#include "base/messages.h"
#include "base/run_state.h"

namespace {

char* putNumber(char* at, int number)
{
    *at++ = static_cast<char>(number & 0xFF);
    *at++ = static_cast<char>(number >> 8 & 0xFF);
    return at;
}

// The sign survives the two bytes: an indent of -2 is stored as FE FF and comes back as -2.
int numberAt(const char* at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(at[0]) | static_cast<uint8_t>(at[1]) << 8);
}

} // namespace

LineFile::LineFile() : file(lineName.create())
{
    if (!file)
        stopForAFailedWrite();
    diskActivity = true;
}

void LineFile::stopForAFailedWrite()
{
    capfprtf(stderr, Message::FileError, "creating", "file.");
    breakout("TURLView::split_line", Fatal::WriteLine);
}

int LineFile::lineAt(Offset offset) const
{
    const auto behind = std::upper_bound(lineIndex.begin(), lineIndex.end(), offset);
    return std::max(static_cast<int>(behind - lineIndex.begin()) - 1, 0);
}

bool LineFile::append(int indent, std::string_view text)
{
    const int length = static_cast<int>(text.size());
    if (endOffset - bufferOffset + headerSize + length > std::ssize(buffer) && !finish())
        return false;

    char* const record = buffer.data() + (endOffset - bufferOffset);
    text.copy(putNumber(putNumber(record, indent), length), text.size());
    lineIndex.push_back(endOffset);
    endOffset += headerSize + length;
    return true;
}

bool LineFile::finish()
{
    const std::string_view batch(buffer.data(), endOffset - bufferOffset);
    // Leaves the window empty at the end of the file, so the next read() of a line fetches it from
    // there.
    bufferOffset = bufferEnd = endOffset;
    return file.writeAll(batch);
}

std::optional<Line> LineFile::read(int line)
{
    const Offset start = recordOffset(line);
    const Offset end = recordOffset(line + 1);
    if (!fetch(start, end))
        return std::nullopt;

    const char* const record = buffer.data() + (start - bufferOffset);
    return Line{numberAt(record), {record + headerSize, record + (end - start)}, start + headerSize};
}

bool LineFile::fetch(Offset start, Offset end)
{
    if (start < bufferOffset || end > bufferEnd) {
        bufferOffset = start;
        // A negative result counts as nothing read, which makes the check below fail.
        bufferEnd = start + static_cast<Offset>(std::max(file.readAt(start, buffer), 0L));
    }
    return end <= bufferEnd;
}

bool LineFile::overwrite(Offset& at, Offset end, std::string_view text)
{
    // Empties the window, or read() could still show the text from before the change.
    bufferEnd = bufferOffset;
    for (int line = lineAt(at); !text.empty() && line < lineCount(); ++line) {
        // Steps over the record's header, so indents and lengths stay intact: with 6 characters
        // left in a line, a text of 10 puts its last 4 behind the next header.
        at = std::max(at, textOffset(line));
        if (at >= end)
            break;
        const std::string_view piece = text.substr(0, std::min(end, recordOffset(line + 1)) - at);
        if (!file.writeAt(at, piece))
            return false;
        at += static_cast<Offset>(piece.size());
        text.remove_prefix(piece.size());
    }
    return true;
}
