/*
 * Cuts cookie text into items, and turns a cookie into a record and back. cktoken() takes one item
 * at a time off a view, and both directions are built on it: makeCookieRecord() joins the items
 * again behind a head with the length, and ckrecord() sorts them into fields. CookieFileReader
 * needs only the heads to find where records end. Items and records hold views, so the text they
 * came from must outlive them.
 */
#include "net/cookie_record.h"

#include "WWW/hooks.h"
#include "base/run_state.h"
#include "base/text.h"

#include <algorithm>

namespace {

using Attribute = CookieAttribute;

constexpr struct {
    std::string_view name;
    Attribute attribute;
} ck_attr_names[] = {
    {"Path", Attribute::Path},
    {"Domain", Attribute::Domain},
    {"$Domain", Attribute::SettingHost},
    {"$QVLsessn", Attribute::Session},
    {"Expires", Attribute::Expires},
    {"Secure", Attribute::Secure},
    // Any other name would begin a new cookie, which would take the attributes behind it for its own.
    {"Comment", Attribute::Ignored},
    {"CommentURL", Attribute::Ignored},
    {"Discard", Attribute::Ignored},
    {"HTTPOnly", Attribute::Ignored},
    {"Max-Age", Attribute::Ignored},
    {"Partitioned", Attribute::Ignored},
    {"Port", Attribute::Ignored},
    {"Priority", Attribute::Ignored},
    {"SameSite", Attribute::Ignored},
    {"Version", Attribute::Ignored},
    {"$Path", Attribute::Ignored},
    {"$Port", Attribute::Ignored},
    {"$Version", Attribute::Ignored},
};

// An empty name gives None as well, so whoever looks for a cookie must also check that the name is
// not empty.
Attribute attributeNamed(std::string_view name)
{
    for (const auto& known : ck_attr_names)
        if (equalsIgnoringCase(name, known.name))
            return known.attribute;
    return Attribute::None;
}

/// The text before the first blank or the first of `stops`.
std::string_view wordOf(std::string_view text, std::string_view stops)
{
    const auto ends = [stops](char c) { return isBlank(c) || stops.find(c) != stops.npos; };
    return {text.begin(), std::find_if(text.begin(), text.end(), ends)};
}

// Padded to ten digits, so 42 becomes 0000000042. ckrecord() compares it as text, so writing and
// reading must share this form.
std::string sessionNumber()
{
    return formatted("%010lu", static_cast<unsigned long>(ck_session));
}

bool breaksTheLine(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return isControl(c) && c != '\t'; });
}

/// The value of the first of the items that is this attribute and has one.
std::string_view valueOf(std::string_view items, Attribute attribute)
{
    while (!items.empty())
        if (const CookieItem item = cktoken(items); item.attribute == attribute && !ckvalue(item).empty())
            return ckvalue(item);
    return {};
}

bool hasAttribute(std::string_view items, Attribute attribute)
{
    while (!items.empty())
        if (cktoken(items).attribute == attribute)
            return true;
    return false;
}

std::string sharedDomain(std::string_view domain, std::string_view settingHost)
{
    if (domain.starts_with('.'))
        return std::string(domain);
    if (domain.empty() || equalsIgnoringCase(domain, settingHost))
        return {};
    return std::string(".").append(domain);
}

/// The length that a head such as "$00074; " announces; 0 when it is not a head.
size_t announcedLength(std::string_view head)
{
    // "$00074; " gives 74. The head must not be empty, because substr(1) would throw.
    const std::string_view digits = beforeFirst(head.substr(1), ';');
    const bool wellFormed =
        head.starts_with('$') && contains(head, ";") && std::all_of(digits.begin(), digits.end(), isDigit);
    return wellFormed ? static_cast<size_t>(leadingNumber(digits)) : 0;
}

} // namespace

CookieItem cktoken(std::string_view& rest)
{
    CookieItem item;
    item.name = wordOf(withoutLeadingBlanks(rest), "=;,");
    item.attribute = attributeNamed(item.name);
    // A date has a comma behind its weekday.
    item.text = rest.substr(0, rest.find_first_of(item.attribute == Attribute::Expires ? ";" : ";,"));
    // The separator goes too, so a text that is not empty shrinks with each call and the loops
    // over it end. The last item may have no separator, hence the min().
    rest.remove_prefix(std::min(item.text.size() + 1, rest.size()));
    return item;
}

std::string_view ckvalue(const CookieItem& item)
{
    const std::string_view value = withoutLeadingBlanks(afterFirst(item.text, '='));
    // A date contains blanks and is kept whole; any other value ends at its first blank.
    return item.attribute == Attribute::Expires ? value : wordOf(value, "");
}

std::optional<std::string> makeCookieRecord(std::string_view cookie, std::string_view host,
                                            std::string_view directory)
{
    if (cookie.size() > maxCookieRecordLength)
        return std::nullopt;

    std::string items;
    for (std::string_view rest = withoutLeadingBlanks(cookie); !rest.empty();)
        if (const CookieItem item = cktoken(rest); !item.name.empty())
            items.append(item.text).push_back(';');
    items.append(" $QVLsessn=").append(sessionNumber()).append("; $Domain=").append(host);
    // Behind a separator, the address could add attributes of its own.
    if (!hasAttribute(cookie, Attribute::Path))
        items.append("; Path=").append(directory.substr(0, directory.find_first_of(";,")));

    // The length covers the head and the line end as well: 8 + 64 + 2 = 74 for the example in the
    // header.
    const size_t length = std::string_view("$ddddd; ").size() + items.size() + lineEnd.size();
    if (length > maxCookieRecordLength || breaksTheLine(items))
        return std::nullopt;
    return formatted("$%05zu; ", length).append(items).append(lineEnd);
}

CookieRecord ckrecord(std::string_view text)
{
    // Drops the head. The item behind it must be the cookie itself; otherwise the empty result has
    // `valid` false, and the store neither sends nor keeps the record.
    takeField(text, ';');
    const CookieItem cookie = cktoken(text);
    if (cookie.attribute != Attribute::None || breaksTheLine(cookie.text))
        return {};

    const std::string_view settingHost = valueOf(text, Attribute::SettingHost);
    const std::string_view expires = valueOf(text, Attribute::Expires);
    // An expiry date alone decides when there is one, so such a cookie outlives its run. Without
    // one, the session number must be this run's.
    return {
        .name = cookie.name,
        .pair = withoutLeadingBlanks(cookie.text),
        .path = valueOf(text, Attribute::Path),
        .domain = sharedDomain(valueOf(text, Attribute::Domain), settingHost),
        .settingHost = settingHost,
        .secure = hasAttribute(text, Attribute::Secure),
        .valid =
            expires.empty() ? valueOf(text, Attribute::Session) == sessionNumber() : ckdatcmp(expires) > 0,
    };
}

// `file` is declared before `headBytes`, so it is ready when the first head is read here. Keep
// that order.
CookieFileReader::CookieFileReader(File opened) : file(std::move(opened)), headBytes(file.read(head)) {}

CookieFileReader::Start CookieFileReader::start() const
{
    if (headBytes <= 0)
        return Start::Empty;
    return headBytes == headLength ? Start::Good : Start::Truncated;
}

bool CookieFileReader::next(std::string& record)
{
    if (headBytes == 0)
        return false;
    // A head that is cut off or malformed counts as length 0, which the next check treats as
    // damage.
    const size_t length = headBytes == headLength ? announcedLength({head, headLength}) : 0;
    damaged = length < headLength || length > maxCookieRecordLength;
    if (damaged)
        return false;

    // For a length of 74, the 8 bytes of the head are followed by 66 from the file. The next head
    // is read at once, so that the following call can tell the end of the file from a cut record.
    record.assign(head, headLength).resize(length);
    const std::span<char> body = std::span(record).subspan(headLength);
    damaged = file.read(body) != static_cast<long>(body.size());
    headBytes = file.read(head);
    return !damaged;
}
