/// Reading an HTTP reply: its status line, its header, and then the hand-over to a stream stack. The steps
/// are taken in this order; one that fails has reported why.
#pragma once

#include "WWW/format.h"
#include "WWW/mime_header.h"
#include "net/transfer.h"

#include <cstdint>

class HTTPReply {
public:
    explicit HTTPReply(ByteSource from) : source(std::move(from)) {}

    /// Sets `HTHTTPStatus`, to 0 for the reply of an HTTP/0.9 server, which has no status line and no header.
    bool readStatusLine();
    bool hasStatusLine() const { return !bareFormat; }
    /// Without its line end.
    std::string_view firstLine() const { return line; }

    /// A header that the server ended early is no failure here: what came may still be of use.
    bool readHeader();
    std::string_view headerText() const { return header.text(); }

    /// Copies the reply into the stream stack and gives a load status. In download mode an HTML page is saved
    /// behind a BASE line with `address` and the header, and anything else byte for byte.
    int handOver(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink);

    /// After the hand-over: when less came than the header announced, says so and sets `loadCutShort`.
    void checkLength() const;

private:
    int readMore();
    void interpretFirstLine();

    bool goesStraightToFile() const;
    HTFormat bodyFormat() const;
    void writePreamble(HTStream& stream, std::string_view address) const;
    void copyBody(HTStream& stream);

    ByteSource source;
    std::string unread; ///< Received, and not yet taken by a step.
    std::string line;
    HTFormat bareFormat = nullptr; ///< What a reply without a status line is taken for.
    HeaderText header;
    int64_t bodyLength = 0;
};
