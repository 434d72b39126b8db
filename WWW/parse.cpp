/*
 * Takes addresses apart, resolves them against a base and puts the wanted parts together again.
 * HTParse and resolveAddress build a ParsedAddress, which splits both names into AddressParts,
 * lets inheritedParts decide what the base contributes, and appends the parts in address order to
 * a fixed buffer. fits() must hold before anything is appended, because append() checks no bounds.
 * The parts are views into the caller's text; only the buffer holds a copy.
 */
#include "WWW/parse.h"

#include "base/fatal.h"
#include "base/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t npos = std::string_view::npos;
// Covers the ':', "//", '/' and '#' that may be added to the parts, five characters at most.
constexpr size_t roomForPunctuation = 10;

size_t hostLength(std::string_view text, std::optional<std::string_view> access)
{
    const std::string_view host = beforeFirst(text, '/');
    // FTP has no queries, so there a '?' can only belong to the password.
    return (access == "ftp" ? host : beforeFirst(host, '?')).size();
}

bool isDefaultPort(std::string_view access, int port)
{
    return (access == "http" && port == httpPort) || (access == "https" && port == httpsPort);
}

bool beginsWithSegment(std::string_view path, std::string_view segment)
{
    // So "/.." matches in "/../a" but not in "/..a".
    return path.starts_with(segment) && (path.size() == segment.size() || path[segment.size()] == '/');
}

/// The '/' before the last segment, when a "/.." may remove that segment.
size_t removableSegment(std::string_view path)
{
    const size_t slash = path.rfind('/');
    if (slash == npos || path.substr(slash) == "/.." || (slash > 1 && path[slash - 1] == '/'))
        return npos;
    return slash;
}

/// Gives the new length.
size_t simplify(char* text, size_t length)
{
    constexpr size_t firstScanned = 2;
    const std::string_view path = beforeFirst({text, length}, '?');
    size_t read = path.find("/.", firstScanned);
    if (read == npos)
        return length;

    size_t written = read;
    while (read < path.size()) {
        const std::string_view rest = path.substr(read);
        const size_t segment = beginsWithSegment(rest, "/..") ? removableSegment({text, written}) : npos;
        if (segment != npos) {
            written = segment;
            read += std::strlen("/..");
        } else if (beginsWithSegment(rest, "/.")) {
            read += std::strlen("/.");
        } else {
            text[written++] = text[read++];
        }
    }
    // For "/a/.." everything is removed, and the root must remain.
    if (written == 0)
        text[written++] = '/';
    // Closes the gap before the query, which was not scanned. The ranges may overlap.
    std::memmove(text + written, text + read, length - read);
    return written + length - read;
}

/// What a name takes over from the address that it is resolved against.
AddressParts inheritedParts(const AddressParts& given, std::string_view related)
{
    if (given.access)
        return {};
    AddressParts base(related);
    if (given.host)
        base.absolute = base.relative = std::nullopt;
    // Only a name without host and path keeps the base's anchor, and its own anchor still goes
    // before that.
    if (given.host || given.absolute || given.relative)
        base.anchor.reset();
    if (base.host && !base.absolute && given.relative)
        base.absolute = "";
    return base;
}

} // namespace

AddressParts::AddressParts(std::string_view address)
{
    // A ':' ends a scheme only when none of the other characters precedes it, so "a/b:c" has no
    // scheme.
    const auto* const stop = std::find_if(address.begin(), address.end(), [](char c) {
        return c == ':' || c == '/' || c == '.' || c == '#' || c == '?';
    });
    if (stop != address.end() && *stop == ':')
        access = takeField(address, ':');

    // In an address without a host, such as that of a news article, a '#' is part of the name.
    const bool hasHost = address.starts_with("//");
    if (const size_t mark = address.find('#'); mark != npos && (hasHost || !access)) {
        anchor = beforeFirst(address.substr(mark + 1), '#');
        address = address.substr(0, mark);
    }

    if (hasHost) {
        address.remove_prefix(2);
        host = address.substr(0, hostLength(address, access));
        address.remove_prefix(host->size());
    }
    if (address.starts_with('/'))
        absolute = address.substr(1);
    else if (!address.empty())
        (hasHost ? absolute : relative) = address;
}

HostPart::HostPart(std::string_view text)
    : hostAndPort(afterLast(text, '@')), host(beforeFirst(hostAndPort, ':'))
{
    if (hostAndPort.size() < text.size())
        userInfo = beforeLast(text, '@');
    if (const std::string_view number = afterFirst(hostAndPort, ':'); !number.empty() && isDigit(number[0]))
        port = static_cast<int>(std::min<int64_t>(leadingNumber(number), INT32_MAX));
}

ParsedAddress::ParsedAddress(std::string_view name, std::string_view related, int wanted)
    : wantedParts(wanted)
{
    if (!fits(name, related))
        return;
    const AddressParts given(name);
    const AddressParts base = inheritedParts(given, related);

    // Needed even when it is not wanted, because appendHost judges the default port by it.
    const auto access = given.access ? given.access : base.access;
    if (access && (wanted & Parse::Access)) {
        append(*access);
        mark(":");
    }
    if (const auto host = given.host ? given.host : base.host; host && (wanted & Parse::Host))
        appendHost(*host, access.value_or(""));
    if (wanted & Parse::Path)
        appendPath(given, base);
    if (const auto anchor = given.anchor ? given.anchor : base.anchor; anchor && (wanted & Parse::Anchor)) {
        mark("#");
        append(*anchor);
    }
}

bool ParsedAddress::fits(std::string_view name, std::string_view related)
{
    return name.size() + related.size() + roomForPunctuation <= bufferSize;
}

void ParsedAddress::append(std::string_view piece)
{
    length += piece.copy(buffer.data() + length, piece.size());
}

void ParsedAddress::mark(std::string_view punctuation)
{
    if (wantedParts & Parse::Punctuation)
        append(punctuation);
}

void ParsedAddress::appendHost(std::string_view host, std::string_view access)
{
    const HostPart part(host);
    const std::string_view port = part.hostAndPort.substr(part.host.size());
    mark("//");
    append(host.substr(0, host.size() - port.size()));
    // Drops the dot just appended, which must happen before the port follows: "h.:8080" becomes
    // "h:8080".
    if (part.host.ends_with('.'))
        --length;
    if ((wantedParts & Parse::KeepDefaultPort) || !isDefaultPort(access, part.port))
        append(port);
}

void ParsedAddress::appendPath(const AddressParts& given, const AddressParts& base)
{
    // A name's own absolute path is copied as written; only a path that builds on the base is
    // simplified.
    if (given.absolute) {
        mark("/");
        append(*given.absolute);
    } else if (base.absolute) {
        mark("/");
        append(*base.absolute);
        if (given.relative)
            replaceLastSegment(*given.relative);
        length = simplify(buffer.data(), length);
    } else {
        append(given.relative ? *given.relative : base.relative.value_or("/"));
    }
}

void ParsedAddress::replaceLastSegment(std::string_view relative)
{
    // The base's query is left out first, so a '/' inside it is not taken for the end of a
    // segment. "?n=2" against "/list?n=1" gives "/list?n=2".
    const std::string_view path = beforeFirst(text(), '?');
    if (relative.starts_with('?'))
        length = path.size();
    else if (const size_t slash = path.rfind('/'); slash != npos)
        length = slash + 1;
    else
        return;
    append(relative);
}

HeapString HTParse(std::string_view name, std::string_view related, int wanted)
{
    if (!ParsedAddress::fits(name, related))
        breakout("HTParse", Fatal::StringMisuse);
    const ParsedAddress parsed(name, related, wanted);
    return parsed.text().empty() ? HeapString() : HeapString(parsed.text());
}

HeapString resolveAddress(std::string_view name, std::string_view base, int wanted)
{
    // Names that do not fit leave the text empty, so they need no check beforehand.
    const ParsedAddress parsed(name, base, wanted);
    const std::string_view text = parsed.text();
    return text.empty() || text.size() > maxAddressLength ? HeapString() : HeapString(text);
}

void HTSimplify(char* path)
{
    path[simplify(path, std::strlen(path))] = '\0';
}

void HTSimplifyAddress(char* address)
{
    if (address)
        HTSimplify(address);
}

std::string_view HTStrip(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n";
    // With nothing but blanks both searches find nothing: min() empties the text, and npos + 1
    // wraps to 0.
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

std::optional<std::string_view> mailRecipient(std::string_view address)
{
    constexpr std::string_view scheme = "mailto:";
    if (!startsWithIgnoringCase(address, scheme))
        return std::nullopt;
    return address.substr(scheme.size());
}
