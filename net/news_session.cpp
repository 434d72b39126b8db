/*
 * Sends commands, reads their replies and gives the text behind them. Replies and text come from
 * one LineReader, so a text has to be read to its end before the next command. Once the session is
 * broken, nothing more is sent.
 */
#include "net/news_session.h"

#include "base/text.h"

#include <algorithm>

namespace {

constexpr size_t maxLineLength = 512;
constexpr size_t maxSessionSize = 16 * 1024 * 1024;

} // namespace

NewsSession::NewsSession(CharacterSource source, Sender sender)
    : lines(std::move(source), maxLineLength, maxSessionSize), send(std::move(sender))
{
}

int NewsSession::HTNews_response(std::string_view command)
{
    replyLine.clear();
    if (!command.empty() && !isBroken())
        sendFailed = !send(joined({command, lineEnd}));
    if (isBroken() || !lines.readLine())
        return -1;

    replyLine = lines.text();
    const std::string_view code = withoutLeadingBlanks(replyLine);
    if (code.empty() || !isDigit(code.front()))
        return -1;
    return static_cast<int>(std::min<int64_t>(leadingNumber(code), INT32_MAX));
}

bool NewsSession::readText()
{
    if (!lines.readPiece())
        return !text().empty();
    // A lone dot ends the text, while ".." is a line holding "." and reading goes on.
    return !(hadDot() && (text().empty() || isBelowBlank(text().front())));
}

bool NewsSession::readHeader()
{
    return readText() && lines.skipRestOfLine();
}

std::string_view NewsSession::text() const
{
    return std::string_view(lines.text()).substr(hadDot() ? 1 : 0);
}
