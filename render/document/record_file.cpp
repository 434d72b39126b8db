/*
 * Stores a parsed document as a byte stream of text and records, and reads it back. On the way
 * out, everything passes through put(), which fills one buffer and flushes it when full; close()
 * writes the remainder and ends writing. A reader refills its own buffer from the file and hands
 * out one record or run of text at a time. Styles and anchors never reach the file: both sides go
 * by their positions in the tables of the RecordFile. The order of fields in putInput() and
 * takeRecord() has to agree with payloadSize().
 */
#include "render/document/record_file.h"

#include "base/messages.h"
#include "base/request.h"
#include "base/run_state.h"
#include "net/socket.h"
#include "render/document/char_map.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char escape = '\x1B';
constexpr std::string_view doubledEscape = "\x1B\x1B";
constexpr size_t headSize = 2; ///< ESC and the letter.
constexpr size_t numberSize = 4;
constexpr size_t bufferSize = 8192;
constexpr size_t maxFileSize = 16 << 20;

/// None for a letter that names no record.
std::optional<size_t> payloadSize(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Paragraph:
    case RecordKind::EndRegion:
    case RecordKind::EndForm:
    case RecordKind::BeginSelect:
    case RecordKind::EndOptions:
        return 0;
    case RecordKind::Style:
    case RecordKind::BeginAnchor:
    case RecordKind::BeginForm:
    case RecordKind::Option:
    case RecordKind::SelectedOption:
        return numberSize;
    case RecordKind::Input:
        // The type letter, then anchor, maxLength, size and state: 17 bytes.
        return 1 + 4 * numberSize;
    default:
        return std::nullopt;
    }
}

/// Whether the file holds the character just as it comes.
constexpr bool isPlain(char c)
{
    // The signed cast makes bytes from 0x80 up negative whatever the platform's char is, so they
    // fail the test together with NUL and go through the character map.
    return static_cast<signed char>(c) > 0 && c != escape;
}

} // namespace

// Since writes are batched, a failed one is reported under the writer that found the buffer full,
// or under this one on closing, even if other writers' bytes were in the buffer.
const RecordFile::Writer RecordFile::recordWriter = {"1", "HText_putrec", Fatal::PutRecord};
const RecordFile::Writer RecordFile::referenceWriter = {"3", "HText_writecp", Fatal::WriteReference};
const RecordFile::Writer RecordFile::textWriter = {"5", "HText_appendCharacter", Fatal::AppendCharacter};
const RecordFile::Writer RecordFile::inputWriter = {"6", "HText_cpyInput", Fatal::CopyInput};

// The name must exist before the file is made, so tempName has to stay declared ahead of file.
RecordFile::RecordFile() : file(tempName.create()), buffer(std::make_unique_for_overwrite<char[]>(bufferSize))
{
    if (!file)
        fail(recordWriter);
    diskActivity = true;
}

void RecordFile::putText(std::string_view text)
{
    while (!text.empty()) {
        // Plain characters go out as one run; the one that stops the run is then written by
        // itself, doubled or mapped.
        const size_t plain = std::ranges::find_if_not(text, isPlain) - text.begin();
        put(text.substr(0, plain), textWriter);
        if (plain == text.size())
            break;
        put(text[plain] == escape ? doubledEscape : HText_charMap(text[plain]), textWriter);
        text.remove_prefix(plain + 1);
    }
}

void RecordFile::HText_putrec(RecordKind kind)
{
    const char head[headSize] = {escape, static_cast<char>(kind)};
    put({head, headSize}, recordWriter);
}

void RecordFile::putStyle(const HTStyle* style)
{
    // A new style gets the old table size as its index, which is its place after push_back. Styles
    // are compared by address, so each is kept once.
    const size_t index = std::ranges::find(styles, style) - styles.begin();
    if (index == styles.size())
        styles.push_back(style);
    HText_putrec(RecordKind::Style);
    HText_writecp(static_cast<uint32_t>(index));
}

void RecordFile::putAnchor(RecordKind kind, HTChildAnchor* anchor)
{
    HText_putrec(kind);
    HText_writecp(indexOf(anchor));
}

void RecordFile::putInput(HTChildAnchor* anchor, const InputFields& fields)
{
    const char letter = static_cast<char>(fields.type);
    HText_putrec(RecordKind::Input);
    put({&letter, 1}, inputWriter);
    putNumber(indexOf(anchor), inputWriter);
    for (int32_t number : {fields.maxLength, fields.size, fields.state})
        putNumber(static_cast<uint32_t>(number), inputWriter);
}

void RecordFile::close()
{
    // cutOff() may have closed the file already; the second call then does nothing.
    if (!takesWrites())
        return;
    flush(recordWriter);
    buffer.reset();
    diskActivity = true;
}

uint32_t RecordFile::indexOf(HTChildAnchor* anchor)
{
    // The table is not searched, so an anchor written twice takes two places.
    anchors.push_back(ChildRef(anchor));
    return static_cast<uint32_t>(anchors.size() - 1);
}

void RecordFile::putNumber(uint32_t number, const Writer& writer)
{
    char bytes[numberSize];
    for (char& byte : bytes) {
        // The low byte goes first: 300 becomes 2C 01 00 00.
        byte = static_cast<char>(number);
        number >>= 8;
    }
    put({bytes, numberSize}, writer);
}

void RecordFile::put(std::string_view bytes, const Writer& writer)
{
    // The buffer is tested on each round because cutOff() gives it up in mid-loop, which drops the
    // rest of the bytes.
    while (takesWrites() && !bytes.empty()) {
        if (used == bufferSize)
            flush(writer);
        const size_t count = bytes.copy(&buffer[used], bufferSize - used);
        used += count;
        bytes.remove_prefix(count);
        // Only flushed bytes count as written, so the limit is met at the 2048th full buffer. What
        // was just copied is still flushed by cutOff(), so the file can pass the limit by up to
        // one buffer, and its last record may be incomplete.
        if (written >= maxFileSize)
            cutOff();
    }
}

void RecordFile::flush(const Writer& writer)
{
    // Must come before the exchange below, which sets the count to zero.
    written += used;
    if (!file.writeAll({buffer.get(), std::exchange(used, 0)}))
        fail(writer);
}

void RecordFile::cutOff()
{
    close();
    HTAlert("The document is too long; the rest of it is not loaded.");
    loadCutShort = true;
    stopDownload(StopStatus::WriteFailed);
}

void RecordFile::fail(const Writer& writer) const
{
    capfprtf(stderr, Message::WriteFailed, writer.tag, name());
    breakout(writer.name, writer.code);
}

RecordReader::RecordReader(const RecordFile& source)
    : records(source), buffer(std::make_unique_for_overwrite<char[]>(bufferSize))
{
}

Record RecordReader::next()
{
    while (have(1)) {
        // An ESC always ends a run, so text holding one arrives in pieces: a, ESC ESC, b is read
        // as three Text records.
        if (unread.front() != escape)
            return takeText();
        if (!have(headSize))
            break;
        const char letter = unread[1];
        unread.remove_prefix(headSize);
        // This text points into the constant and not into the buffer.
        if (letter == escape)
            return {.kind = RecordKind::Text, .text = doubledEscape.substr(1)};

        const auto kind = static_cast<RecordKind>(letter);
        // An unknown letter has no size to go by, so only its two bytes are dropped and reading
        // goes on right behind them.
        if (const std::optional<size_t> size = payloadSize(kind)) {
            if (!have(*size))
                break;
            return *size == 0 ? Record{kind} : takeRecord(kind);
        }
    }
    // Drops what is left of an incomplete record; otherwise its payload would come out as text on
    // the next call.
    unread = {};
    return {failed ? RecordKind::ReadError : RecordKind::End};
}

/// Reads on unless that many bytes are at hand; false when the file has no more.
bool RecordReader::have(size_t count)
{
    // After a failed read no other is tried, so next() goes on giving ReadError.
    if (unread.size() < count && !failed) {
        const size_t kept = unread.size();
        // The unread bytes move to the front to make room, which overwrites text handed out
        // earlier. Callers ask for 17 bytes at most, so what is kept always leaves space to read
        // into.
        if (kept > 0)
            std::memmove(buffer.get(), unread.data(), kept);
        const long received = records.file.readAt(offset, {&buffer[kept], bufferSize - kept});
        failed = received < 0;
        offset += failed ? 0 : received;
        unread = {buffer.get(), kept + (failed ? 0 : received)};
    }
    return unread.size() >= count;
}

Record RecordReader::takeText()
{
    // Without an ESC the run goes to the end of the buffer, so long text comes as several records.
    const std::string_view run = unread.substr(0, unread.find(escape));
    unread.remove_prefix(run.size());
    return {.kind = RecordKind::Text, .text = run};
}

Record RecordReader::takeRecord(RecordKind kind)
{
    Record record{kind};
    if (kind == RecordKind::Style) {
        const uint32_t index = takeNumber();
        // An index beyond the table gives null instead of a read out of bounds; takeAnchor() does
        // the same.
        record.style = index < records.styles.size() ? records.styles[index] : nullptr;
    } else if (kind == RecordKind::Input) {
        record.input.type = static_cast<ControlType>(unread.front());
        unread.remove_prefix(1);
        record.anchor = takeAnchor();
        for (int32_t* number : {&record.input.maxLength, &record.input.size, &record.input.state})
            *number = static_cast<int32_t>(takeNumber());
    } else {
        record.anchor = takeAnchor();
    }
    return record;
}

uint32_t RecordReader::takeNumber()
{
    uint32_t number = 0;
    // Starts from the last byte, the highest. The cast keeps bytes from 0x80 up from being
    // extended with sign bits. The caller must have made sure with have() that the bytes are
    // there.
    for (size_t i = numberSize; i-- > 0;)
        number = number << 8 | static_cast<uint8_t>(unread[i]);
    unread.remove_prefix(numberSize);
    return number;
}

HTChildAnchor* RecordReader::takeAnchor()
{
    const uint32_t index = takeNumber();
    return index < records.anchors.size() ? records.anchors[index].get() : nullptr;
}
