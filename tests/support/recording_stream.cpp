/*
 * Turns the calls on a structured stream into text that a test can compare, and a string into a
 * source of characters. The stream writes straight into the caller's string, which must outlive
 * it.
 */
#include "tests/support/recording_stream.h"

#include "WWW/copy.h"
#include "WWW/html_dtd.h"
#include "WWW/sgml.h"
#include "base/text.h"

namespace {

struct Recorder : HTStructured {
    std::string& record;
};

void finish(Recorder* stream)
{
    delete stream;
}

void append(Recorder* stream, char c)
{
    stream->record += c;
}

void startElement(Recorder* stream, int element, const bool* present, const char* const* value)
{
    // The index of the address has a meaning only among the attributes of an anchor, so the
    // element is checked first.
    const bool isLink = element == HTML_A && present[HTML_A_HREF];
    stream->record +=
        joined({"<", HTML_dtd.tags[element].name, isLink ? " " : "", isLink ? value[HTML_A_HREF] : "", ">"});
}

void endElement(Recorder* stream, int element)
{
    stream->record += joined({"</", HTML_dtd.tags[element].name, ">"});
}

constexpr HTStructuredClass recorderClass = {
    {"Recorder", slot<finish>, nullptr, slot<append>, putStringByWrite, writeByCharacter},
    slot<startElement>,
    slot<endElement>,
    nullptr,
};

} // namespace

StructuredPtr recordingStream(std::string& record)
{
    return StructuredPtr(new Recorder{{{&recorderClass}}, record});
}

CharacterSource sourceOf(std::string text, std::string forever)
{
    return [text, forever, position = size_t{0}]() mutable -> int {
        // With an empty `forever` this branch is taken at each further call, and the end is
        // reported again.
        if (position == text.size()) {
            text = forever;
            position = 0;
        }
        // Without the cast, bytes from 0x80 up would be negative where char is signed.
        return text.empty() ? endOfInput : static_cast<unsigned char>(text[position++]);
    };
}
