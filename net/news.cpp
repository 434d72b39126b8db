/*
 * Loads a news address over NNTP, either as a generated page or as the raw text. The address
 * becomes one command; the host is looked up and connected, and a NewsSession then reads through
 * the shared input and writes through the connection. The greeting and the reply to the command
 * have to be read before a page writer or the raw copy takes the text behind them. The session
 * remembers a break, by which the end of the load chooses between a QUIT and an alert.
 */
#include "net/news.h"

#include "WWW/copy.h"
#include "WWW/format.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/connection.h"
#include "net/generated_page.h"
#include "net/news_page.h"

#include <algorithm>

namespace {

constexpr uint16_t nntpPort = 119;
constexpr int failedStatus = -1;
// A full id makes a command of 8 + 243 + 2 = 253 characters, with "ARTICLE " and both angle
// brackets.
constexpr size_t maxIdLength = 243;
constexpr size_t maxGroupLength = 256;
// "GROUP " and 247 characters also make 253. The page itself gets up to 256 characters of the
// name.
constexpr size_t maxGroupInCommand = 247;

/// The hundreds of a reply's code.
constexpr int codesPerClass = 100;
constexpr int successClass = 2;
constexpr int refusalClass = 4;

// The group in `wanted` is a view into the address, so the address must outlive the request.
struct Request {
    enum class Kind { Article, GroupList, GroupIndex };

    explicit Request(std::string_view address);

    Kind kind = Kind::GroupIndex;
    std::string command;
    WantedArticles wanted;
    bool isRaw;
};

Request::Request(std::string_view address) : isRaw(contains(address, "?"))
{
    std::string_view name = startsWithIgnoringCase(address, "news:") ? afterFirst(address, ':') : address;
    // The "@" is tested first, so an id that also holds "?" or "*" still asks for an article; the
    // "?" then only makes the output raw.
    if (contains(name, "@")) {
        kind = Kind::Article;
        name = name.substr(0, maxIdLength);
        // Only a missing bracket is added: "1@host", "<1@host" and "<1@host>" all give "ARTICLE
        // <1@host>".
        command = joined({"ARTICLE ", contains(name, "<") ? "" : "<", name, contains(name, ">") ? "" : ">"});
    } else if (isRaw || contains(name, "*")) {
        kind = Kind::GroupList;
        command = "LIST ";
    } else {
        // Each takeField shortens `name`: "comp.lang.c/100-120" gives the group "comp.lang.c",
        // then 100, and leaves "120" for the last article. A negative number becomes 0, which is
        // no bound, and not a huge unsigned one.
        wanted.group = takeField(name, '/').substr(0, maxGroupLength);
        wanted.first = std::max<int64_t>(leadingNumber(takeField(name, '-')), 0);
        wanted.last = std::max<int64_t>(leadingNumber(name), 0);
        command = joined({"GROUP ", wanted.group.substr(0, maxGroupInCommand)});
    }
}

/// Looked up once in a run, unless that fails.
std::optional<uint32_t> newsHostAddress()
{
    static std::optional<uint32_t> address;
    if (const net::hostent* host = address ? nullptr : net::gethostbyname(nntphost))
        address = host->address;
    return address;
}

/// HT_LOADED when the server has accepted the command; otherwise the failure, reported.
int startRequest(NewsSession& session, const Request& request)
{
    // Called without a command, this reads the greeting, which the server sends unasked. A reply
    // of -1 fails here too, since -1 / 100 is 0.
    if (session.HTNews_response() / codesPerClass != successClass) {
        return HTLoadError(LoadError::Failed, formatted("Can't read news info.  News host responded:\n%.80s",
                                                        session.reply().c_str()));
    }
    const int code = session.HTNews_response(request.command);
    if (code / codesPerClass == successClass)
        return HT_LOADED;
    if (code / codesPerClass == refusalClass)
        return HTLoadError(LoadError::Failed, session.reply());
    if (code < 0)
        session.HTNews_response("QUIT");
    else
        HTProgress(session.reply());
    return failedStatus;
}

int HTNews_readText(NewsSession& session, HTFormat output, HTParentAnchor* anchor, StreamPtr sink)
{
    const HTFormat input = downloadMode ? Format::unknown() : Format::plainText();
    const StreamPtr stream = HTStreamStack(input, output, std::move(sink), anchor);
    if (!stream)
        return HTLoadError(LoadError::NoConversion, HTCantConvertMessage(input, output));
    copyNewsText(*stream, session, downloadMode ? lineEnd : "\n");
    // A broken text counts as a failure only for a download. Otherwise the part that came is kept
    // as loaded, and endSession tells the user.
    return session.isBroken() && downloadMode ? failedStatus : HT_LOADED;
}

void writePage(HTStructured& page, NewsSession& session, const Request& request)
{
    switch (request.kind) {
    case Request::Kind::Article:
        return writeArticle(page, session);
    case Request::Kind::GroupList:
        return writeGroupList(page, session);
    case Request::Kind::GroupIndex:
        return writeGroupIndex(page, session, request.wanted);
    }
}

void endSession(NewsSession& session, const Connection& connection)
{
    if (!session.isBroken()) {
        // How the goodbye ends says nothing about the document.
        const ScopedValue kept(loadCutShort, loadCutShort);
        session.HTNews_response("QUIT");
    } else if (stopStatusOf(connection.slot()) != StopStatus::Discarding) {
        // Discarding is the status that a cancelled or failed save sets, and then nobody misses
        // the rest of the text.
        HTAlert(session.wasTooLong() ? "The news text is too long and was cut."
                                     : "The news text broke off before its end.");
        loadCutShort = true;
    }
}

} // namespace

int HTNews_load(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink)
{
    // A line end in a name would start a second command.
    if (hasControlBytes(address))
        return HTLoadError(LoadError::Failed, "Refused: the news address holds a control character.");
    const Request request(address);

    const std::optional<uint32_t> host = newsHostAddress();
    if (!host) {
        HTAlert(formatted("HTNews:  Can't find news host `%.80s'.", nntphost.c_str()));
        return failedStatus;
    }
    HTProgress("Connecting to NewsHost");
    Connection connection;
    if (!connection.takeSlot() || !connection.connect(*host, nntpPort))
        return HTLoadError(LoadError::Failed, formatted("Could not access %.80s.", nntphost.c_str()));

    // The shared input must be set to this connection's slot before the session asks
    // HTGetCharacter for the greeting. The sender refers to `connection`, which is declared first
    // and so outlives the session.
    s_download_slot = connection.slot();
    HTInitInput(connection.slot());
    NewsSession session(HTGetCharacter,
                        [&connection](std::string_view bytes) { return connection.write(bytes); });
    int status = startRequest(session, request);
    if (status != HT_LOADED)
        return status;

    // The status of a page stays HT_LOADED even when the session breaks, since the page carries
    // its own notice.
    if (request.isRaw)
        status = HTNews_readText(session, output, anchor, std::move(sink));
    else
        writePage(*newGeneratedPage(address, anchor, output, std::move(sink)), session, request);
    // After a failed conversion the text is still on its way, and QUIT would have to wait behind it.
    if (status != -LoadError::NoConversion)
        endSession(session, connection);
    return status;
}
