/// The control connection of an FTP session: commands and replies, the login, and the kind of server.
#pragma once

#include "WWW/copy.h"
#include "net/connection.h"
#include "net/ftp_entry.h"
#include "net/line_reader.h"

#include <array>

/// The first digit of a reply's code.
namespace FtpReply {
constexpr int Broken = -1; ///< No reply; the connection has been closed.
constexpr int Preliminary = 1;
constexpr int Done = 2;
constexpr int NeedsMore = 3;
} // namespace FtpReply

class HTFTPConnection {
public:
    /// Connects to the host of the address, logs in and learns the kind of server. Gives 0, or a negative
    /// load status after reporting why.
    int open(std::string_view address);

    /// Sends a command, given without its line end, or none, and reads one whole reply. Gives an FtpReply.
    int HTFTP_command(std::string_view command = {});

    /// Says goodbye, unless the connection is closed already, and closes it.
    void quit();

    /// Esc ended the connection, so the user wants no second try.
    bool wasStopped() const { return stopped; }

    /// The last line of the last reply.
    const std::string& reply() const { return lastLine; }
    HTFTPServerType server() const { return serverType; }
    uint32_t peerAddress() const { return connection.peerAddress(); }

    /// What a Unix server said about the directory that was entered last.
    const std::string& welcome() const { return welcomeText; }

private:
    struct Login;

    void close();
    int readReply(LineReader& lines);
    void keepWelcome(std::string_view line);
    bool logIn(const Login& login);
    void learnServerType();
    void HTFTP_setTypeFromPWD();

    Connection connection;
    /// The reply that confirms a transfer may be read ahead with the one that announces it, so it cannot wait
    /// in the buffer that the transfer goes through.
    std::array<char, 512> buffer;
    CharacterReader reader;
    std::string lastLine;
    std::string welcomeText;
    HTFTPServerType serverType = HTFTPServerType::Generic;
    bool stopped = false;
};

/// Whether the text may go into a command, which a line end in it would turn into two. Alerts when not.
bool isSafeInFtpCommand(std::string_view text);
