/*
 * Delivers one mail over SMTP, in plain text or under TLS as the settings say. The steps run in
 * the order that the protocol needs, each reports its own failure, and the first that fails ends
 * the chain. A command is sent only when the reply to the one before has been read whole; bytes
 * that came beyond a line wait in a buffer for the next read. However far the conversation got,
 * its destructor says QUIT if the connection is still open, and closes it.
 */
#include "net/smtp.h"

#include "base/messages.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/connection.h"
#include "stack/stack.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* party = "SMTP host";
constexpr const char* notSent = "  No mail sent.\n";
constexpr const char* refusal = " didn't accept our ";

constexpr std::string_view serviceReady = "220";
constexpr std::string_view authenticated = "235";
constexpr std::string_view done = "250";
constexpr std::string_view willForward = "251";
constexpr std::string_view startData = "354";
// Both prompts have the same code, so the text behind it has to be compared too.
constexpr std::string_view userPrompt = "334 VXNlcm5hbWU6";
constexpr std::string_view passwordPrompt = "334 UGFzc3dvcmQ6";

/// A code and the separator behind it.
constexpr size_t lineHeadLength = 4;
// The limit holds for all lines of a reply together.
constexpr size_t maxReplyLength = 16384;
constexpr int handshakeAttempts = 2;

enum class Security { Plain, StartTls, TlsFromStart };

Security configuredSecurity()
{
    if (smtpsec == 0)
        return Security::Plain;
    // Any odd value means STARTTLS and any even one but 0 means TLS from the first byte, so 1
    // gives the former and 2 the latter.
    return smtpsec % 2 != 0 ? Security::StartTls : Security::TlsFromStart;
}

bool hasCredentials()
{
    return b64usrid && !b64usrid->empty() && b64passw && !b64passw->empty();
}

/// Empty when the reply did not arrive whole.
struct Reply {
    /// Only the start of the last line counts: the text behind a code may hold any number.
    bool is(std::string_view start) const { return lastLine.starts_with(start); }

    bool offersStartTls = false;
    bool offersLogin = false;
    std::string lastLine;
};

/// Takes note of what a line of an EHLO reply offers, such as "STARTTLS", "AUTH PLAIN LOGIN" or "AUTH=LOGIN".
void noteOffer(std::string_view offer, Reply& reply)
{
    // The results are or-ed in, so that a later line of the reply doesn't wipe out an earlier
    // offer.
    reply.offersStartTls |= startsWithIgnoringCase(offer, "STARTTLS");
    constexpr std::string_view auth = "AUTH";
    // The fifth character may be a blank or "=", and is skipped: "AUTH PLAIN LOGIN" leaves "PLAIN
    // LOGIN", and "AUTH=LOGIN" leaves "LOGIN". A bare "AUTH" has to be kept out, as substr would
    // throw for a start beyond its end.
    if (offer.size() > auth.size() && startsWithIgnoringCase(offer, auth))
        for (std::string_view words = offer.substr(auth.size() + 1); !words.empty();)
            reply.offersLogin |= startsWithIgnoringCase(takeField(words, ' '), "LOGIN");
}

class Conversation {
public:
    ~Conversation() { smtpQuit(); }

    bool deliver(const Mail& mail)
    {
        return open() && greet() && authenticate() && announceSender() && announceRecipients(mail) &&
               sendData(mail);
    }

private:
    bool open();
    bool connect();
    bool awaitGreeting(const char* activity);
    bool askForTls();
    bool greet();
    bool authenticate();
    bool announceSender();
    bool announceRecipients(const Mail& mail);
    bool sendData(const Mail& mail);
    void smtpQuit();

    Reply exchange(std::string command);
    Reply readReply();
    std::optional<std::string> readLine(size_t maxLength);

    Connection connection;
    // 0 until the host is resolved; a second attempt uses the address again.
    stack::Address address = 0;
    std::string unread;
    // Set by greet() and read by authenticate(), which must come after it.
    bool mayLogIn = false;
};

/// Reports a failure, and gives the result of a step that failed.
template <class... Arguments>
bool fail(Message number, const Arguments&... arguments)
{
    capfprtf(stderr, number, arguments...);
    return false;
}

/// Leaves the connection, secure if need be, at the point where the server awaits HELO.
bool Conversation::open()
{
    const Security security = configuredSecurity();
    if (security == Security::Plain)
        return connect() && awaitGreeting("connect");

    // Only a failed handshake leads to a second attempt, on a new connection. A failure to connect
    // or to agree on STARTTLS has been reported and ends it at once.
    for (int attempt = 0; attempt < handshakeAttempts; ++attempt) {
        if (!connect() || (security == Security::StartTls && !askForTls()))
            return false;
        // What came before the handshake may be an attacker's, and must not pass for the server's word.
        unread.clear();
        // With STARTTLS the greeting was read before the handshake, and waiting for another would
        // block; with TLS from the start it comes only now.
        if (connection.secure(smtphost))
            return security == Security::StartTls || awaitGreeting("connect");
        // Asked before close(), while the connection still has its slot.
        const bool stopped = stopStatusOf(connection.slot()) == StopStatus::ByUser;
        connection.close();
        if (stopped)
            break;
    }
    cap_fprintf(stderr, "quorvel:  Unable to make secure connection to %s.%s", party, notSent);
    return false;
}

bool Conversation::connect()
{
    if (!connection.takeSlot())
        return fail(Message::MailNoSocket, notSent);
    if (address == 0)
        address = stack::resolve(smtphost);
    if (address != 0 && connection.connect(address, static_cast<uint16_t>(smtpport)))
        return true;
    connection.close();
    return fail(address == 0 ? Message::MailHostUnknown : Message::MailConnectFailed, party, notSent);
}

bool Conversation::awaitGreeting(const char* activity)
{
    return readReply().is(serviceReady) ||
           fail(Message::MailUnexpectedReply, party, activity, serviceReady, notSent);
}

bool Conversation::askForTls()
{
    if (!awaitGreeting("initially connect"))
        return false;
    // What is offered here serves only to decide on STARTTLS. Under TLS, greet() asks anew, and
    // only that reply decides about the login.
    if (const Reply reply = exchange("EHLO " + fullHostName()); !reply.is(done) || !reply.offersStartTls)
        return fail(Message::MailUnexpectedReply, party, "initially answer", "STARTTLS", notSent);
    return exchange("STARTTLS").is(serviceReady) ||
           fail(Message::MailUnexpectedReply, "STARTTLS", "issu", serviceReady, notSent);
}

bool Conversation::greet()
{
    // Only an EHLO reply lists offers, so it is asked for when there are credentials to use.
    const Reply reply = exchange((hasCredentials() ? "EHLO " : "HELO ") + fullHostName());
    mayLogIn = hasCredentials() && reply.offersLogin;
    return reply.is(done) || fail(Message::MailUnexpectedReply, party, "answer", done, notSent);
}

bool Conversation::authenticate()
{
    // Without credentials, or when the server doesn't offer LOGIN, the mail goes on without a
    // login.
    if (!mayLogIn)
        return true;
    // The password is sent only after the server has asked for it. Both values exist here, since
    // mayLogIn implies hasCredentials().
    if (exchange("AUTH LOGIN").is(userPrompt) && exchange(*b64usrid).is(passwordPrompt) &&
        exchange(*b64passw).is(authenticated))
        return true;
    capfprtf(stderr, Message::MailAuthFailed, "AUTH LOGIN", notSent);
    return fail(Message::MailAuthAdvice);
}

bool Conversation::announceSender()
{
    return exchange("MAIL FROM:<" + envelopeSender() + '>').is(done) ||
           fail(Message::MailRefused, party, refusal, "MAIL FROM:", notSent);
}

bool Conversation::announceRecipients(const Mail& mail)
{
    // A refused recipient is reported but doesn't stop the mail; one accepted address is enough to
    // go on.
    bool anyAccepted = false;
    for (const std::string& recipient : recipientsOf(mail)) {
        const std::string command = "RCPT TO:<" + recipient + '>';
        if (const Reply reply = exchange(command); reply.is(done) || reply.is(willForward))
            anyAccepted = true;
        else
            capfprtf(stderr, Message::MailRefused, party, refusal, command, "\n");
    }
    return anyAccepted || fail(Message::MailNoRecipient);
}

bool Conversation::sendData(const Mail& mail)
{
    if (!exchange("DATA").is(startData))
        return fail(Message::MailRefused, party, refusal, "DATA", notSent);
    // The data brings its own closing line, so it is written directly: exchange() would add one
    // more line end.
    if (!connection.write(dataOf(mail, std::time(nullptr))) || !readReply().is(done))
        return fail(Message::MailTextRefused, party, refusal);
    capfprtf(stdout, Message::MailSent);
    return true;
}

void Conversation::smtpQuit()
{
    // On a closed connection exchange() sends nothing and returns at once.
    exchange("QUIT");
    connection.close();
}

Reply Conversation::exchange(std::string command)
{
    // When nothing could be sent, the empty reply matches none of the expected codes, so the
    // callers take it as a failure.
    return connection.isOpen() && connection.write(command.append(lineEnd)) ? readReply() : Reply{};
}

Reply Conversation::readReply()
{
    Reply reply;
    for (size_t room = maxReplyLength; std::optional<std::string> line = readLine(room);) {
        // This can't wrap, because readLine gives only lines shorter than `room`.
        room -= line->size() + 1;
        if (line->starts_with(done) && line->size() > lineHeadLength)
            noteOffer(std::string_view(*line).substr(lineHeadLength), reply);
        // A "-" behind the code announces more lines: "250-STARTTLS" goes on and "250 HELP" ends
        // the reply. A line without a fourth character, such as "250", ends it as well.
        if (line->size() < lineHeadLength || (*line)[lineHeadLength - 1] != '-') {
            reply.lastLine = std::move(*line);
            return reply;
        }
    }
    // The two sides are out of step now, and waiting for further replies would only cost a time-out each.
    connection.close();
    return {};
}

/// The next line if it is shorter than `maxLength`, without its LF.
std::optional<std::string> Conversation::readLine(size_t maxLength)
{
    // Without an LF, find gives npos, which also exceeds the limit, so the loop reads on until a
    // line end turns up or the buffer reaches `maxLength`.
    while (unread.find('\n') >= maxLength) {
        if (unread.size() >= maxLength) {
            HTAlert("The SMTP host's reply is too long.");
            return std::nullopt;
        }
        char buffer[1024];
        const int count = connection.read(buffer);
        if (count <= 0)
            return std::nullopt;
        unread.append(buffer, static_cast<size_t>(count));
    }
    std::string line(beforeFirst(unread, '\n'));
    unread.erase(0, line.size() + 1);
    return line;
}

} // namespace

bool smtpSend(const Mail& mail)
{
    if (hasUnsafeField(mail)) {
        HTAlert("An address or the subject holds a control character.  No mail sent.");
        return false;
    }
    capfprtf(stdout, Message::MailConnecting, party, smtphost);
    // The temporary is destroyed at the end of this statement, so QUIT is over before the user's
    // abort is cleared.
    const bool sent = Conversation().deliver(mail);
    clearUserAbort();
    return sent;
}
