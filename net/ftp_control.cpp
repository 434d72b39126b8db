#include "net/ftp_control.h"

#include "WWW/hooks.h"
#include "WWW/parse.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text.h"
#include "platform/code_page.h"

#include <algorithm>
#include <cstdlib>

namespace {

using enum HTFTPServerType;

constexpr size_t maxReplyLine = 256;
constexpr size_t maxReplySize = 256 * 1024;
constexpr size_t maxWelcomeSize = 8192;
constexpr size_t codeLength = 4; ///< With the blank or '-' behind it.
constexpr int serviceClosing = 421;
constexpr int highestCode = 999;
constexpr int codesPerClass = 100;

struct SystemName {
    std::string_view text;
    bool anywhere; ///< Otherwise the reply's text must begin with it.
    HTFTPServerType server;
};

constexpr SystemName systemNames[] = {
    {"UNIX Type: L8 MAC-OS MachTen", false, MachTen},
    {"UNIX", true, Unix},
    {"VMS", false, Vms},
    {"VM/CMS", false, Cms},
    {"VM ", false, Cms},
    {"DCTS", false, Dcts},
    {"MAC-OS TCP/Connect II", true, TcpConnect},
    {"MACOS ", false, MacOs},
    {"Windows", true, Windows},
};

/// The password that was typed last, and the user and host that it is for.
struct {
    std::string userAndHost;
    std::string password;
} remembered;

std::string_view textFrom(std::string_view line, size_t position)
{
    return line.substr(std::min(position, line.size()));
}

HTFTPServerType serverNamedIn(std::string_view reply)
{
    const std::string_view text = textFrom(reply, codeLength);
    for (const SystemName& name : systemNames) {
        if (name.anywhere ? contains(text, name.text) : text.starts_with(name.text))
            return name.server;
    }
    return Generic;
}

/// The number that a reply line begins with, and the character behind it.
struct ReplyCode {
    explicit ReplyCode(std::string_view line)
        : number(static_cast<int>(std::clamp<int64_t>(leadingNumber(line), 0, highestCode)))
    {
        // The lines inside a reply are indented when they could be taken for its last.
        const size_t digits = line.find_first_not_of("0123456789");
        mark = digits == line.npos ? ' ' : digits == 0 ? '\0' : line[digits];
    }

    int number;
    char mark;
};

std::string anonymousPassword()
{
    const char* user = std::getenv("USER");
    const std::string_view host = HTOwnHostName();
    return joined({user ? user : "WWWuser", "@", contains(host, ".") ? host : ""});
}

std::string askedPassword(std::string_view user, std::string_view host)
{
    if (std::string userAndHost = joined({user, "@", host}); remembered.userAndHost != userAndHost) {
        const std::string typed = HTPrompt(joined({"Enter password for user ", userAndHost, ":"}), "");
        remembered = {std::move(userAndHost), toHostText(typed)};
    }
    return remembered.password;
}

void traceCommand(std::string_view command)
{
    const std::string_view shown = command.starts_with("PASS ") ? "PASS" : command;
    cap_fprintf(stdout, "debugen:  %s", joined({shown, "\n"}).c_str());
}

} // namespace

struct HTFTPConnection::Login {
    std::string user; ///< Empty for an anonymous login.
    std::string password;
    bool wasAsked = false;

    /// Asks for a password that the address leaves out. Nothing when the address is refused.
    static std::optional<Login> of(std::string_view address)
    {
        const HeapString hostText = HTParse(address, "", Parse::Host);
        const HostPart host(hostText);
        Login login{unescaped(beforeFirst(host.userInfo, ':')), unescaped(afterFirst(host.userInfo, ':'))};
        if (!isSafeInFtpCommand(login.user) || !isSafeInFtpCommand(login.password))
            return std::nullopt;
        login.wasAsked = !login.user.empty() && !contains(host.userInfo, ":");
        if (login.wasAsked)
            login.password = askedPassword(login.user, host.hostAndPort);
        return login;
    }
};

bool isSafeInFtpCommand(std::string_view text)
{
    if (hasControlBytes(text))
        HTAlert("FTP:  Refused: the address or the login holds a control character.");
    return !hasControlBytes(text);
}

int HTFTPConnection::open(std::string_view address)
{
    const std::optional<Login> login = Login::of(address);
    if (!login)
        return FtpReply::Broken;

    serverType = Generic;
    const ConnectResult result = connection.open(address, "FTPcon", ftpPort);
    if (result == ConnectResult::NoConnection)
        capfprtf(stderr, Message::FtpConnectFailed, displayableAddress(address));
    else if (result != ConnectResult::Connected)
        cap_fputs("FTP:  HTParseInet( ) can't identify URL's Host.\n", stderr);
    if (result != ConnectResult::Connected)
        return static_cast<int>(result);

    reader = CharacterReader(connection.slot(), buffer);
    if (!logIn(*login)) {
        close();
        return FtpReply::Broken;
    }
    learnServerType();
    return 0;
}

int HTFTPConnection::HTFTP_command(std::string_view command)
{
    if (!connection.isOpen())
        return FtpReply::Broken;
    if (debugen)
        traceCommand(command);
    if (command.starts_with("CWD "))
        welcomeText.clear();
    if (!command.empty() && !(isSafeInFtpCommand(command) && connection.write(joined({command, lineEnd})))) {
        close();
        return FtpReply::Broken;
    }

    LineReader lines([this] { return reader.next(); }, maxReplyLine, maxReplySize);
    const int code = readReply(lines);
    if (lines.state() == LineReader::State::OverBudget)
        HTAlert("FTP:  The server's reply is too long.");
    // Some servers hang up on QUIT without a word, and nothing is lost by that.
    else if (code == FtpReply::Broken && command != "QUIT")
        capfprtf(stderr, Message::FtpReplyBroken);
    if (debugen)
        cap_fprintf(stdout, "debugen:  %d  %.80s\n", code, lastLine.c_str());
    if (code == FtpReply::Broken || code == serviceClosing) {
        close();
        return FtpReply::Broken;
    }
    return code / codesPerClass;
}

void HTFTPConnection::quit()
{
    // How the goodbye ends says nothing about the document.
    const ScopedValue kept(loadCutShort, loadCutShort);
    HTFTP_command("QUIT");
    close();
}

void HTFTPConnection::close()
{
    if (connection.isOpen())
        stopped = stopStatusOf(connection.slot()) == StopStatus::ByUser;
    connection.close();
}

int HTFTPConnection::readReply(LineReader& lines)
{
    int openCode = 0;
    while (lines.readPiece()) {
        lastLine = lines.text();
        if (!lines.startsLine())
            continue;
        keepWelcome(lastLine);

        const ReplyCode code(lastLine);
        if (openCode == 0 && code.number > 0 && code.mark == '-')
            openCode = code.number;
        // The rest of a long last line would pass for the next reply.
        else if ((openCode == 0 || (code.number == openCode && code.mark == ' ')) && lines.skipRestOfLine())
            return code.number;
    }
    return FtpReply::Broken;
}

void HTFTPConnection::keepWelcome(std::string_view line)
{
    if (serverType == Unix && line.starts_with("250-") && welcomeText.size() < maxWelcomeSize)
        welcomeText.append(line.substr(codeLength)) += '\n';
}

bool HTFTPConnection::logIn(const Login& login)
{
    const bool isAnonymous = login.user.empty();
    int digit = HTFTP_command();
    if (digit == FtpReply::Done)
        digit = HTFTP_command(joined({"USER ", isAnonymous ? "anonymous" : login.user.c_str()}));
    if (digit == FtpReply::NeedsMore)
        digit = HTFTP_command(joined({"PASS ", isAnonymous ? anonymousPassword() : login.password}));
    if (digit == FtpReply::NeedsMore)
        digit = HTFTP_command("ACCT noaccount");
    if (digit == FtpReply::Done)
        return true;

    if (login.wasAsked)
        remembered = {};
    capfprtf(stderr, Message::FtpLoginFailed, lastLine, digit);
    return false;
}

void HTFTPConnection::learnServerType()
{
    if (HTFTP_command("SYST") == FtpReply::Done)
        serverType = serverNamedIn(lastLine);
    if (serverType == Generic || serverType == TcpConnect)
        HTFTP_setTypeFromPWD();
    else if (serverType == MacOs)
        HTFTP_command("MACB");
}

void HTFTPConnection::HTFTP_setTypeFromPWD()
{
    if (HTFTP_command("PWD") == FtpReply::Broken)
        return;
    const std::string_view path = beforeFirst(textFrom(lastLine, codeLength + 1), '"');
    const bool hasSlash = path.starts_with('/');

    if (serverType == TcpConnect) {
        serverType = hasSlash ? MacBinary : TcpConnect;
        HTFTP_command("MACB");
    } else if (hasSlash) {
        serverType = HTFTP_command("MACB") == FtpReply::Done ? MacBinary : Unix;
    } else if (path.ends_with(']')) {
        serverType = Vms;
    }
}
