/*
 * Keeps cookies in one file for each site, and decides which are stored and which are sent. A
 * CookieRequest sets the shared hosts and path, and with an empty path ckstore() and ckheader() do
 * nothing. ckstore() splits a Set-Cookie value, checks each cookie against the request and has
 * storeRecord() merge it into the file. ckheader() reads that file in order and joins what fits
 * the request into one line. merge() puts longer paths first, and the line inherits that order.
 */
#include "net/cookies.h"

#include "WWW/hooks.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/cookie_record.h"
#include "net/socket.h"
#include "stack/stack.h"

#include <algorithm>
#include <cerrno>

namespace {

using Attribute = CookieAttribute;

/// The host that the user asked for, and the one that a redirection has led to.
std::string ck_request_host;
std::optional<std::string> ck_first_party;
/// Empty between requests.
std::string ck_request_path;
int cookiesOffered = 0;

// Sites.

/// The parts of the name that a site registers, such as example.com or shop.co.uk.
constexpr int siteParts = 2;

/// The labels of a name, not counting a last one as short as a country's.
int ckparts(std::string_view host)
{
    constexpr size_t countryLength = 2;
    const auto dots = static_cast<int>(std::count(host.begin(), host.end(), '.'));
    return dots == 0 ? 0 : dots + (afterLast(host, '.').size() > countryLength);
}

/// Whether two names differ at most in their first label, and that lies below the site's own name.
bool cksamdom(std::string_view a, std::string_view b)
{
    return ckparts(a) > siteParts && ckparts(a) == ckparts(b) && !stack::isaddr(a) && !stack::isaddr(b) &&
           equalsIgnoringCase(afterFirst(a, '.'), afterFirst(b, '.'));
}

/// False when a redirection has led to a third party.
bool ck43rdpy()
{
    return !ck_first_party || equalsIgnoringCase(ck_request_host, *ck_first_party) ||
           cksamdom(ck_request_host, *ck_first_party);
}

const std::string& cookieHost()
{
    // After a redirection, cookies belong to the host it led to, not to the one first asked for.
    return ck_first_party ? *ck_first_party : ck_request_host;
}

std::string rewriteFileName()
{
    // Comes out as cookydom.tmp in `cookiedir`: "www" is dropped as a first label, and the last
    // eight characters of "_cookydom" remain.
    return ckypname("www.cookydom.tmp");
}

bool requestMayUseCookies()
{
    // A separator in the host would add attributes to the record.
    return (cookiemode & Mode::Active) && !ck_request_path.empty() && ckparts(ck_request_host) >= siteParts &&
           ck43rdpy() && cookieHost().find_first_of(";,") == std::string::npos &&
           ckypname(cookieHost()) != rewriteFileName();
}

// Storing.

bool coversRequest(std::string_view path)
{
    // An empty path covers nothing, so a Path attribute without a value gets its cookie refused.
    return !path.empty() && ck_request_path.starts_with(path);
}

bool hostMayClaim(std::string_view domain)
{
    const std::string& host = cookieHost();
    if (domain.empty() || !endsWithIgnoringCase(host, domain))
        return false;
    if (domain.size() == host.size())
        return true;
    if (stack::isaddr(host) || stack::isaddr(domain))
        return false;
    if (domain.starts_with('.'))
        return ckparts(domain) > siteParts;
    return host[host.size() - domain.size() - 1] == '.' && ckparts(domain) >= siteParts;
}

bool attributesAreAcceptable(std::string_view cookie)
{
    while (!cookie.empty()) {
        const CookieItem item = cktoken(cookie);
        // makeCookieRecord() adds $Domain and $QVLsessn itself. A server's own would stand before
        // them and be read in their place.
        if ((item.attribute == Attribute::Path && !coversRequest(ckvalue(item))) ||
            (item.attribute == Attribute::Domain && !hostMayClaim(ckvalue(item))) ||
            item.attribute == Attribute::SettingHost || item.attribute == Attribute::Session)
            return false;
    }
    return true;
}

void skipToNextCookie(std::string_view& rest)
{
    // `rest` stays one item behind `ahead`, so it stops in front of the cookie that was found, or
    // ends empty when there is none.
    for (std::string_view ahead = rest; !ahead.empty(); rest = ahead)
        if (const CookieItem item = cktoken(ahead); item.attribute == Attribute::None && !item.name.empty())
            return;
}

/// Takes the next cookie with its attributes off the front of a Set-Cookie value; empty when there is none.
std::string_view takeCookie(std::string_view& rest)
{
    skipToNextCookie(rest);
    const std::string_view start = rest;
    // From "a=1; Path=/x, b=2" this takes "a=1", the skip passes over the path, and "a=1;
    // Path=/x," is returned with " b=2" left.
    cktoken(rest);
    skipToNextCookie(rest);
    return start.substr(0, start.size() - rest.size());
}

enum class Outcome {
    Stored,
    NotStored,
    NoFurther, ///< Not stored, and the rest of the value is not worth trying.
};

Outcome fileFailure(std::string_view operation, const std::string& name)
{
    capfprtf(stderr, Message::CookieFileFailed, operation, name);
    // The reply's other cookies would go to the same file, so a failure to open it ends the
    // attempt for them too.
    return operation == "open" ? Outcome::NoFurther : Outcome::NotStored;
}

Outcome transferFailure(std::string_view operation, const std::string& name)
{
    capfprtf(stderr, Message::CookieTransferFailed, operation, name);
    return Outcome::NotStored;
}

/// Makes the file anew, has `fill` write it and say whether it could, and closes it.
template <class Fill>
Outcome writeFile(const std::string& name, Fill fill)
{
    File file = File::create(name, File::Access::Private);
    if (!file)
        return fileFailure("open", name);
    if (!fill(file))
        return transferFailure("write", name);
    return file.close() ? Outcome::Stored : fileFailure("close", name);
}

bool isSameCookie(const CookieRecord& a, const CookieRecord& b)
{
    // Paths and names are compared exactly, hosts and domains without regard to case.
    return equalsIgnoringCase(a.settingHost, b.settingHost) && equalsIgnoringCase(a.domain, b.domain) &&
           a.path == b.path && a.name == b.name;
}

/// Copies the records that are still wanted, which it counts, with the new one before the first that has a
/// shorter path.
bool merge(CookieFileReader& stored, std::string_view record, File& output, int& kept)
{
    const CookieRecord cookie = ckrecord(record);
    for (std::string text; stored.next(text);) {
        const CookieRecord old = ckrecord(text);
        if (!old.valid || isSameCookie(old, cookie))
            continue;
        ++kept;
        // The exchange empties `record`, so it is written once and later writes of it add nothing;
        // `cookie` still points into the text itself. A new "/a/" goes behind "/a/b/" and other
        // paths of its length, but before "/".
        if (cookie.path.size() > old.path.size() && !output.writeAll(std::exchange(record, {})))
            return false;
        if (!output.writeAll(text))
            return false;
    }
    // Damage makes the merge fail, so the old file stays as it was.
    return !stored.isDamaged() && output.writeAll(record);
}

Outcome storeRecord(std::string_view record)
{
    const std::string name = ckypname(cookieHost());
    File file = File::openForReading(name);
    // A missing file is normal for a site's first cookie; the reader then finds it empty and the
    // record is written directly.
    if (!file && errno != ENOENT)
        return fileFailure("open", name);

    CookieFileReader stored(std::move(file));
    if (stored.start() == CookieFileReader::Start::Empty)
        return writeFile(name, [&](File& output) { return output.writeAll(record); });
    // Fewer bytes than one head cannot be continued. The file is emptied for later cookies, but
    // this one counts as not stored.
    if (stored.start() == CookieFileReader::Start::Truncated) {
        File::create(name, File::Access::Private);
        return transferFailure("read", name);
    }

    const std::string rewritten = rewriteFileName();
    int kept = 0;
    const Outcome outcome =
        writeFile(rewritten, [&](File& output) { return merge(stored, record, output, kept); });
    if (outcome != Outcome::Stored)
        return outcome;
    // `kept` leaves out the new cookie and the one it replaces. With 400 others it is refused, but
    // a full file can still have one of its own replaced.
    if (kept >= maxCookiesPerFile) {
        removeFile(rewritten);
        HTAlert("This site has too many cookies; no more are stored.");
        return Outcome::NoFurther;
    }
    return renameFile(rewritten, name) ? Outcome::Stored : fileFailure("update", name);
}

// Sending.

bool goesWithRequest(const CookieRecord& cookie, bool plain)
{
    const bool forHost =
        equalsIgnoringCase(cookie.settingHost, cookieHost()) ||
        (cksamdom(cookie.settingHost, cookie.domain) && cksamdom(cookieHost(), cookie.domain));
    return cookie.valid && forHost && !(cookie.secure && plain) && coversRequest(cookie.path);
}

std::string cookieLine(CookieFileReader& stored, bool plain)
{
    std::string line;
    bool leftOut = false;
    for (std::string text; stored.next(text);) {
        const CookieRecord cookie = ckrecord(text);
        if (!goesWithRequest(cookie, plain))
            continue;
        const std::string_view lead = line.empty() ? "Cookie: " : "; ";
        // A cookie that does not fit is passed over, and a shorter one behind it may still go.
        if (line.size() + lead.size() + cookie.pair.size() + lineEnd.size() > maxCookieLineLength)
            leftOut = true;
        else
            line.append(lead).append(cookie.pair);
    }
    if (leftOut)
        HTAlert("This site has too many cookies; some were not sent.");
    if (!line.empty())
        line += lineEnd;
    return line;
}

std::string fileNamePart(std::string_view text)
{
    std::string part = lowerCased(text);
    std::replace_if(
        part.begin(), part.end(), [](char c) { return !isAlphanumeric(c) && c != '-'; }, '_');
    return part;
}

} // namespace

CookieRequest::CookieRequest(std::string_view host, std::string_view directory)
{
    // A nested load leaves ck_request_host alone, so each further redirection is still compared
    // with the host first asked for.
    if (loadNesting == 0) {
        ck_request_host = host;
        ck_first_party.reset();
    } else {
        ck_first_party = host;
    }
    ck_request_path = directory;
    cookiesOffered = 0;
}

CookieRequest::~CookieRequest()
{
    ck_request_path.clear();
}

std::string ckypname(std::string_view host)
{
    constexpr size_t maxBaseLength = 8;
    constexpr size_t maxExtensionLength = 3;

    if (ckparts(host) < siteParts)
        breakout("ckypname", Fatal::NoRequestHost);
    if (ckparts(host) != siteParts && !stack::isaddr(host))
        host.remove_prefix(host.find('.'));

    std::string base = fileNamePart(beforeLast(host, '.'));
    base.erase(0, base.size() - std::min(base.size(), maxBaseLength));
    if (base.size() > 1 && base.front() == '_')
        base.erase(0, 1);
    return cookiedir.value_or("") + base + '.' +
           fileNamePart(afterLast(host, '.').substr(0, maxExtensionLength));
}

int ckstore(std::string_view value)
{
    if (!requestMayUseCookies() || stopStatusOf(s_download_slot) == StopStatus::ByUser)
        return 0;

    int stored = 0;
    for (std::string_view cookie;
         cookiesOffered <= maxCookiesPerReply && !(cookie = takeCookie(value)).empty();) {
        // The count runs on over all calls for one request and includes refused cookies. The 201st
        // raises it to 201, which gives the alert and makes later calls take nothing, so the alert
        // comes once.
        if (++cookiesOffered > maxCookiesPerReply) {
            HTAlert("The reply sets too many cookies; the rest are refused.");
            break;
        }
        const auto record = makeCookieRecord(cookie, cookieHost(), ck_request_path);
        if (!record || !attributesAreAcceptable(cookie)) {
            capfprtf(stderr, Message::CookieRefused);
            continue;
        }
        const Outcome outcome = storeRecord(*record);
        if (outcome == Outcome::NoFurther)
            break;
        stored += outcome == Outcome::Stored;
    }
    return stored;
}

std::string ckheader(bool plain)
{
    if (!requestMayUseCookies())
        return {};
    const std::string name = ckypname(cookieHost());
    File file = File::openForReading(name);
    if (!file)
        return {};

    CookieFileReader stored(std::move(file));
    if (stored.start() != CookieFileReader::Start::Good) {
        transferFailure("read", name);
        return {};
    }
    std::string line = cookieLine(stored, plain);
    // The records before the damage have been read, and their cookies are still sent.
    if (stored.isDamaged())
        fileFailure("understand", name);
    return line;
}
