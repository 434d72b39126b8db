// The FTP client: one file or one directory listing for each load, in passive mode.

#include "WWW/format.h"
#include "WWW/hooks.h"
#include "WWW/markup.h"
#include "WWW/parse.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/text.h"
#include "net/ftp_control.h"
#include "net/ftp_listing.h"
#include "net/generated_page.h"

#include <algorithm>

namespace {

/// Load statuses. That of a refused command is `refusedStatus` plus the first digit of the reply.
constexpr int proceed = 0;
constexpr int failedStatus = -1;
constexpr int passiveUnreadableStatus = -99;
constexpr int refusedStatus = -256;

constexpr size_t dataBufferSize = 2048;

int statusAfter(int digit)
{
    return digit == FtpReply::Broken ? failedStatus : refusedStatus + digit;
}

/// The port in "h1,h2,h3,h4,p1,p2". The address before it is not used: a server could name any machine.
std::optional<uint16_t> passivePort(std::string_view reply)
{
    constexpr int numbersBehindFirst = 5;
    const size_t comma = reply.find(',');
    if (comma == reply.npos || comma == 0 || !isDigit(reply[comma - 1]))
        return std::nullopt;

    std::string_view rest = reply.substr(comma + 1);
    uint16_t lastTwo = 0;
    for (int count = 0; count < numbersBehindFirst; ++count) {
        const std::string_view field = withoutLeadingBlanks(takeField(rest, ','));
        if (field.empty() || !isDigit(field.front()) || leadingNumber(field) > UINT8_MAX)
            return std::nullopt;
        lastTwo = static_cast<uint16_t>(lastTwo << 8 | leadingNumber(field));
    }
    return lastTwo;
}

std::string addressOfHost(uint32_t host)
{
    return formatted("ftp://%u.%u.%u.%u", host >> 24, host >> 16 & 0xFF, host >> 8 & 0xFF, host & 0xFF);
}

struct Request {
    std::string_view address;
    HTParentAnchor* anchor;
    HTFormat output;
    StreamPtr sink;
    std::string path;
    bool isDirectory;
};

/// One try at a request, on connections of its own.
class Attempt {
public:
    explicit Attempt(Request& wanted) : request(wanted), name(wanted.path) {}

    /// Gives a load status.
    int run();

    /// The failure has not been reported, because a second try as a directory may succeed.
    bool mayRetry() const { return unlisted; }
    int reportNotListable(int status) const;

private:
    const char* listCommand() const { return HTFTPUseList(control.server()) ? "LIST" : "NLST"; }

    int openConnections();
    int openData();
    int setTransferType();
    int runOnVms();
    int refusedOnVms(const char* command, int digit) const;
    int fetch();
    int receiveFile();
    int receiveListing();
    bool finishTransfer();
    void quit();

    Request& request;
    std::string_view name; ///< What the commands call the file or directory.
    HTFTPConnection control;
    Connection data;
    bool unlisted = false;
};

int Attempt::run()
{
    if (const int status = openConnections(); status != proceed)
        return status;
    if (const int status = setTransferType(); status != proceed)
        return status;
    return control.server() == HTFTPServerType::Vms ? runOnVms() : fetch();
}

int Attempt::reportNotListable(int status) const
{
    capfprtf(stderr, Message::FtpNotListable, listCommand());
    return status;
}

int Attempt::openConnections()
{
    // A server that does not know SYST, PWD or MACB may have hung up, and gets one more chance.
    constexpr int tries = 2;
    int digit = FtpReply::Broken;
    for (int tried = 0; tried < tries && digit == FtpReply::Broken; ++tried) {
        loadCutShort = false;
        if (const int status = control.open(request.address); status != proceed)
            return status;
        digit = control.HTFTP_command("PASV");
        if (control.wasStopped())
            return failedStatus;
    }
    if (digit == FtpReply::Done)
        return openData();
    capfprtf(stderr, Message::FtpPassiveRefused);
    return statusAfter(digit);
}

int Attempt::openData()
{
    const std::optional<uint16_t> port = passivePort(control.reply());
    if (!port) {
        capfprtf(stderr, Message::FtpPassiveUnreadable);
        return passiveUnreadableStatus;
    }
    const std::string host = addressOfHost(control.peerAddress());
    capfprtf(stdout, Message::FtpDataAddress, host, *port);
    const ConnectResult result = data.open(host, "FTPdat", *port);
    if (result != ConnectResult::Connected)
        capfprtf(stderr, Message::FtpDataConnectFailed, displayableAddress(request.address));
    return static_cast<int>(result);
}

/// A connection starts in ASCII type and carries one transfer, so only the image type is ever asked for.
int Attempt::setTransferType()
{
    constexpr std::string_view imageType = "TYPE I";
    if (!downloadMode && !HTFileFormat(request.path).isBinary())
        return proceed;
    const int digit = control.HTFTP_command(imageType);
    if (digit == FtpReply::Done)
        return proceed;
    capfprtf(stderr, Message::FtpTypeRefused, imageType);
    return statusAfter(digit);
}

/// VMS knows no slashes: "/a/b/c" is the name "c" in the directory "[.a.b]".
int Attempt::runOnVms()
{
    if (name == "/") {
        const int digit = control.HTFTP_command("LIST");
        return digit == FtpReply::Preliminary ? receiveListing() : refusedOnVms("LIST", digit);
    }

    if (name.ends_with('/'))
        name.remove_suffix(1);
    std::string directories(beforeLast(name, '/'));
    std::replace(directories.begin(), directories.end(), '/', '.');
    if (!directories.empty()) {
        const int digit = control.HTFTP_command(joined({"CWD [", directories, "]"}));
        if (digit != FtpReply::Done)
            return refusedOnVms("CWD", digit);
    }
    name = afterLast(name, '/');
    return fetch();
}

int Attempt::refusedOnVms(const char* command, int digit) const
{
    capfprtf(stderr, Message::FtpVmsRefused, command, request.path);
    return statusAfter(digit);
}

int Attempt::fetch()
{
    if (!request.isDirectory && control.HTFTP_command(joined({"RETR ", name})) == FtpReply::Preliminary)
        return receiveFile();

    const bool entered = control.HTFTP_command(joined({"CWD ", name})) == FtpReply::Done;
    int status = refusedStatus;
    // After a refused RETR the server may have closed the data connection, so a listing needs a new try.
    if (entered && request.isDirectory) {
        const int digit = control.HTFTP_command(listCommand());
        if (digit == FtpReply::Preliminary)
            return receiveListing();
        status = statusAfter(digit);
    }
    quit();
    if (control.wasStopped())
        return failedStatus;
    unlisted = entered || request.isDirectory;
    return unlisted ? status : reportNotListable(status);
}

int Attempt::receiveFile()
{
    s_download_slot = data.slot();
    const HTFormat format = downloadMode ? Format::unknown() : HTFileFormat(request.path).rep;
    const int status =
        HTParseSocket(format, request.output, request.anchor, data.slot(), std::move(request.sink));
    const bool confirmed = finishTransfer();
    if (status == HT_LOADED)
        return confirmed ? HT_LOADED : -LoadError::Failed;
    if (confirmed)
        capfprtf(stderr, Message::FtpNotConfirmed);
    return status;
}

int Attempt::receiveListing()
{
    s_download_slot = data.slot();
    const StructuredPtr page =
        newGeneratedPage(request.address, request.anchor, request.output, std::move(request.sink));
    HTDirTitles(*page, request.anchor);

    std::array<char, dataBufferSize> buffer;
    CharacterReader reader(data.slot(), buffer);
    const auto HTFTP_dataChar = [&reader] { return reader.next(); };
    const FtpListing listing = readListing(HTFTP_dataChar, control.server());
    if (listing.wasAbandoned || listing.lineWasCut) {
        HTAlert("FTP:  The listing, or a line of it, is too long and was cut.");
        loadCutShort = true;
    }

    const bool confirmed = !listing.wasAbandoned && finishTransfer();
    if (!writeListing(*page, request.address, listing, control.welcome()))
        loadCutShort = true;
    return confirmed ? HT_LOADED : failedStatus;
}

/// Ends the session. False, after a report, when the data may be incomplete.
bool Attempt::finishTransfer()
{
    const bool unwanted = stopStatusOf(data.slot()) == StopStatus::Discarding;
    const bool arrivedWhole = data.endedInOrder();
    data.close();
    const bool confirmed = (control.HTFTP_command() == FtpReply::Done && arrivedWhole) || unwanted;
    if (!confirmed) {
        capfprtf(stderr, Message::FtpNotConfirmed);
        loadCutShort = true;
    }
    quit();
    return confirmed;
}

void Attempt::quit()
{
    data.close();
    control.quit();
}

} // namespace

int HTFTP_load(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink)
{
    const std::string path = unescaped(HTParse(address, "", Parse::Path | Parse::Punctuation));
    if (!isSafeInFtpCommand(path))
        return failedStatus;
    Request request{address, anchor, output, std::move(sink), path, path == "/"};

    Attempt first(request);
    if (const int status = first.run(); !first.mayRetry())
        return status;

    capfprtf(stdout, Message::FtpRetryAsDirectory);
    request.isDirectory = true;
    Attempt second(request);
    const int status = second.run();
    return second.mayRetry() ? second.reportNotListable(status) : status;
}
