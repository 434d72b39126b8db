/*
 * Turns a mail into what an SMTP client sends: the recipients, the envelope sender, and the data
 * with header and body. Typed text passes through wireText() on its way, and missing sender
 * settings are replaced by names made from the machine's host name or IP address.
 */
#include "net/mail.h"

#include "base/run_state.h"
#include "base/settings.h"
#include "base/text.h"
#include "platform/code_page.h"
#include "stack/stack.h"

#include <algorithm>

namespace {

constexpr std::string_view anonymousUser = "voruvorerer@";
constexpr size_t fieldNameWidth = 11;

std::string ownAddress()
{
    return stack::inet_ntoa(stack::my_ip_addr);
}

/// Nobody at the other end reads code page 850, so accented letters travel as UTF-8.
std::string wireText(std::string_view typed)
{
    std::string text;
    // In a code page of single bytes each character can be converted by itself.
    for (const char& c : typed)
        text += isAscii(c) ? std::string(1, c) : toHostText({&c, 1});
    return text;
}

std::string_view bareAddress(std::string_view piece)
{
    // Non-ASCII bytes are trimmed only at the ends; one inside the address stays.
    const auto isPadding = [](char c) { return isBlank(c) || !isAscii(c); };
    while (!piece.empty() && isPadding(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && isPadding(piece.back()))
        piece.remove_suffix(1);
    return piece;
}

std::string headerLine(std::string name, std::string_view value)
{
    // Pads the name so that the values line up: "To:" gets eight blanks. A name longer than the
    // width would be cut.
    name.resize(fieldNameWidth, ' ');
    return name.append(value).append(lineEnd);
}

std::string dateText(std::time_t date)
{
    char text[80];
    return {text, std::strftime(text, sizeof text, "%a, %e %b %Y %H:%M:%S %z (%Z)", std::localtime(&date))};
}

std::string author()
{
    const std::string host = stack::gethostname().empty() ? ownAddress() : fullHostName();
    const std::string address = mailaddr.value_or(std::string(anonymousUser) + host);
    return '"' + fromname.value_or(ownAddress()) + "\" <" + address + '>';
}

std::string headerOf(const Mail& mail, std::time_t date)
{
    std::string header = headerLine("Date:", dateText(date));
    header += headerLine("To:", wireText(mail.to));
    header += headerLine("From:", author());
    if (!mail.replyTo.empty())
        header += headerLine("Reply-To:", wireText(mail.replyTo));
    header += headerLine("Subject:", wireText(mail.subject));
    return header + headerLine("X-Mailer:", agentName + ' ' + agentVersion);
}

/// Every line end becomes CR LF, and a dot that begins a line is doubled so that it cannot end the data.
std::string bodyOf(const Mail& mail)
{
    std::string body;
    // Starts as a line end, so that a dot at the very beginning of the body is doubled too.
    char previous = '\n';
    for (char c : wireText(mail.body)) {
        const bool atLineStart = previous == '\r' || previous == '\n';
        // The LF of a CR LF pair adds nothing, as its CR has already written both. "a", CR, LF,
        // ".b" becomes "a", CR, LF, "..b".
        if (c == '\r' || (c == '\n' && previous != '\r'))
            body += lineEnd;
        else if (c != '\n')
            body.append(c == '.' && atLineStart ? 2 : 1, c);
        previous = c;
    }
    return body;
}

} // namespace

std::vector<std::string> recipientsOf(const Mail& mail)
{
    std::vector<std::string> recipients;
    // Empty entries, as in "a@x,,b@y", are skipped.
    for (std::string_view rest = mail.to; !rest.empty();)
        if (const std::string_view address = bareAddress(takeField(rest, ',')); !address.empty())
            recipients.push_back(wireText(address));
    return recipients;
}

// These texts end up in header lines, where a CR or LF would begin a new line. dataOf() does not
// test them, so this has to be asked first.
bool hasUnsafeField(const Mail& mail)
{
    return std::ranges::any_of(std::initializer_list<std::string>{mail.to, mail.replyTo, mail.subject,
                                                                  mailaddr.value_or(""),
                                                                  fromname.value_or("")},
                               hasControlBytes);
}

std::string dataOf(const Mail& mail, std::time_t date)
{
    // The empty line ends the header, and the line with a single dot ends the data.
    return headerOf(mail, date).append(lineEnd).append(bodyOf(mail)).append("\r\n.\r\n");
}

std::string envelopeSender()
{
    return mailaddr.value_or(std::string(anonymousUser) + ownAddress());
}

std::string fullHostName()
{
    const std::string host = stack::gethostname();
    const std::string domain = stack::getdomainname();
    // The dot is added only between two names that are both present.
    return host + (host.empty() || domain.empty() ? "" : ".") + domain;
}
