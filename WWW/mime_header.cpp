/*
 * Collects a reply's header byte by byte and splits it into fields. HeaderText::take runs accept()
 * as a state machine that stops at the empty line, leaving the body's bytes to the caller.
 * Afterwards takeHeaderField cuts off one field at a time, and HeaderField and headerToken read
 * it. Fields are views into the header's text, which must outlive them.
 */
#include "WWW/mime_header.h"

#include "base/messages.h"
#include "base/text.h"

#include <algorithm>

namespace {

constexpr size_t maxTokenLength = 127;

/// Up to here the text grows by doubling, which further on would ask for more than one allocation may.
constexpr size_t usualLength = 8192;

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

/// The length of the first line with its line end; 0 when it has none.
size_t lineLength(std::string_view text)
{
    const size_t end = text.find_first_of(lineEnd);
    if (end == text.npos)
        return 0;
    return end + (text.substr(end).starts_with(lineEnd) ? lineEnd.size() : 1);
}

bool continuesField(std::string_view line)
{
    return lineLength(line) > 0 && isBlank(line.front()) && !isLineEnd(line.front());
}

} // namespace

/// Moves on by one byte, and tells whether that is still part of the header.
bool HeaderText::accept(char c)
{
    switch (state) {
    // The CR of the empty line has ended the header. An LF still belongs to it; any other byte is
    // refused and stays for the body.
    case State::AfterLastReturn:
        state = State::Complete;
        return c == '\n';
    case State::InLine:
        state = c == '\r' ? State::AfterReturn : c == '\n' ? State::LineStart : State::InLine;
        return true;
    case State::AfterReturn:
        if (c == '\n') {
            state = State::LineStart;
            return true;
        }
        [[fallthrough]];
    // At the start of a line, a line end means an empty line. "A: b" with CR LF CR LF passes
    // InLine, AfterReturn, LineStart and AfterLastReturn to Complete. After a lone CR the next
    // byte starts a line too, hence the fallthrough.
    default:
        state = c == '\r' ? State::AfterLastReturn : c == '\n' ? State::Complete : State::InLine;
        return true;
    }
}

void HeaderText::take(std::string_view& bytes)
{
    size_t count = 0;
    while (wantsMore() && count < bytes.size() && accept(bytes[count]))
        ++count;

    if (collected.size() + count > maxLength) {
        HTAlert("The header of the reply is too long.");
        state = State::TooLong;
        return;
    }
    if (collected.size() + count > usualLength)
        collected.reserve(maxLength);
    collected += bytes.substr(0, count);
    bytes.remove_prefix(count);
}

bool HeaderField::is(std::string_view name) const
{
    return startsWithIgnoringCase(lines, name) && lines.substr(name.size()).starts_with(':');
}

std::string HeaderField::value() const
{
    std::string_view rest = trimmed(afterFirst(lines, ':'));
    std::string joined;
    // Enough for the result, as a line end of one or two bytes becomes one blank.
    joined.reserve(rest.size());
    while (lineLength(rest) > 0) {
        joined.append(rest.substr(0, rest.find_first_of(lineEnd))).push_back(' ');
        rest = withoutLeadingBlanks(rest.substr(lineLength(rest)));
    }
    joined += rest;
    return joined;
}

std::optional<HeaderField> takeHeaderField(std::string_view& header)
{
    size_t length = lineLength(header);
    if (length == 0 || isLineEnd(header.front()))
        return std::nullopt;
    while (continuesField(header.substr(length)))
        length += lineLength(header.substr(length));

    const HeaderField field{header.substr(0, length)};
    header.remove_prefix(length);
    return field;
}

std::string_view leadingToken(std::string_view value)
{
    const std::string_view token(value.begin(), std::find_if(value.begin(), value.end(),
                                                             [](char c) { return isBlank(c) || c == ';'; }));
    return token.size() <= maxTokenLength ? token : "";
}

std::string headerToken(std::string_view header, std::string_view name)
{
    std::string found;
    while (const auto field = takeHeaderField(header)) {
        if (!field->is(name))
            continue;
        // The token is a view into the temporary that value() returns, so it is copied within this
        // expression. An empty token leaves an earlier find in place.
        if (std::string token = lowerCased(leadingToken(field->value())); !token.empty())
            found = std::move(token);
    }
    return found;
}
