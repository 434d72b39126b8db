#include "WWW/copy.h"

#include "WWW/file.h"
#include "WWW/format.h"
#include "WWW/hooks.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/request.h"
#include "base/text.h"

namespace {

struct NetToText : HTStream {
    StreamPtr target;
    LineEnds lineEnds;
};

void NetToText_free(NetToText* stream)
{
    delete stream;
}

void NetToText_abort(NetToText* stream, int error)
{
    abortStream(std::move(stream->target), error);
    delete stream;
}

void NetToText_put_character(NetToText* stream, char c)
{
    if (stream->lineEnds.convert(c))
        stream->target->put(c);
}

constexpr auto NetToText_put_string = putStringByWrite;
constexpr auto NetToText_write = writeByCharacter;

constexpr HTStreamClass NetToTextClass = {
    "NetToText",          slot<NetToText_free>, slot<NetToText_abort>, slot<NetToText_put_character>,
    NetToText_put_string, NetToText_write,
};

CharacterReader input;

int cantConvert(HTFormat rep_in, HTFormat rep_out)
{
    return HTLoadError(LoadError::NoConversion, HTCantConvertMessage(rep_in, rep_out));
}

} // namespace

bool LineEnds::convert(char& c)
{
    const bool endsPair = std::exchange(had_CR, c == '\r') && c == '\n';
    if (had_CR)
        c = '\n';
    return !endsPair;
}

StreamPtr HTNetToText(StreamPtr sink)
{
    return StreamPtr(new NetToText{{&NetToTextClass}, std::move(sink), {}});
}

int CharacterReader::next()
{
    for (;;) {
        if (unread.empty()) {
            const int count = readConnection(socketSlot, buffer);
            if (count <= 0)
                return endOfInput;
            unread = {buffer.data(), static_cast<size_t>(count)};
        }
        char c = unread.front();
        unread.remove_prefix(1);
        if (lineEnds.convert(c))
            return static_cast<unsigned char>(c);
    }
}

void HTInitInput(int slot)
{
    input = CharacterReader(slot, transferBuffer());
}

int HTGetCharacter()
{
    return input.next();
}

void HTCopyNoCR(int slot, HTStream& sink)
{
    HTInitInput(slot);
    for (int c = HTGetCharacter(); c != endOfInput; c = HTGetCharacter())
        sink.put(static_cast<char>(c));
}

void HTFileCopy(File& file, HTStream& sink)
{
    const std::span<char> buffer = transferBuffer();
    while (const long count = file.read(buffer)) {
        if (count > 0)
            sink.write({buffer.data(), static_cast<size_t>(count)});
        else
            HTAlert("The file could not be read to its end.");
        if (count < 0 || loadCutShort || poll_stop_key("parse", "Parsing")) {
            loadCutShort = true;
            return;
        }
    }
}

int HTParseSocket(HTFormat rep_in, HTFormat rep_out, HTParentAnchor* anchor, int slot, StreamPtr sink)
{
    const StreamPtr stream = HTStreamStack(rep_in, rep_out, std::move(sink), anchor);
    if (!stream)
        return cantConvert(rep_in, rep_out);
    if (HTFileFormat(joined({"fakefile", HTFileSuffix(rep_in)})).isBinary())
        HTCopyNet(slot, *stream);
    else
        HTCopyNoCR(slot, *stream);
    return HT_LOADED;
}

int HTParseFile(HTFormat rep_in, HTFormat rep_out, HTParentAnchor* anchor, File& file, StreamPtr sink)
{
    const StreamPtr stream = HTStreamStack(rep_in, rep_out, std::move(sink), anchor);
    if (!stream)
        return cantConvert(rep_in, rep_out);
    if (!HTLocalFileUsed)
        HTFileCopy(file, *stream);
    return HT_LOADED;
}
