#include "WWW/access.h"

#include "WWW/hooks.h"
#include "WWW/list.h"
#include "WWW/parse.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/settings.h"
#include "base/text.h"

#include <cstdlib>

namespace {

HTList<const HTProtocol*> HTProtocols;

const HTProtocol* protocolFor(std::string_view access)
{
    if (HTProtocols.empty())
        HTProtocolInit();
    for (const HTProtocol* protocol : HTProtocols) {
        if (protocol->name == (access == "https" ? "http" : access))
            return protocol;
    }
    return nullptr;
}

bool refuseLongAddress()
{
    HTAlert("The address is too long.");
    return false;
}

const std::string* proxyFor(std::string_view access)
{
    if (http_proxy && (access == "http" || access == "https"))
        return &*http_proxy;
    return ftp_proxy && access == "ftp" ? &*ftp_proxy : nullptr;
}

/// The address itself, or its form for a proxy or a gateway; none when that is too long.
HeapString physicalAddress(std::string_view address, std::string_view access)
{
    const std::string* proxy = proxyFor(access);
    HTUsingProxy = proxy != nullptr;
    if (proxy) {
        const bool fits = proxy->size() + address.size() <= maxAddressLength;
        return fits ? HeapString(joined({*proxy, address})) : HeapString();
    }

    const char* gateway = std::getenv(joined({"WWW_", access, "_GATEWAY"}).c_str());
    if (!gateway || !*gateway)
        return HeapString(address);
    const HeapString hostAndPath = HTParse(address, "", Parse::Host | Parse::Path | Parse::Punctuation);
    const std::string_view path = hostAndPath;
    return resolveAddress(path.starts_with('/') ? path.substr(1) : path, gateway);
}

/// None when the address is too long.
ParentRef anchorToLoad(std::string_view address)
{
    ParentRef listed(HTAnchor_parent(HTAnchor_findAddress(address).get()));
    return listed && postFlag ? HTAnchor_newUnlisted(listed->address) : listed;
}

std::string escapedKeywords(std::string_view keywords)
{
    std::string query;
    query.reserve(escapedLength(keywords, Escape::Keyword));
    for (const char& c : keywords)
        query += isBlank(c) ? "+" : HTEscape({&c, 1}, Escape::Keyword).c_str();
    return query;
}

} // namespace

void HTRegisterProtocol(const HTProtocol& protocol)
{
    HTList_addObject(HTProtocols, &protocol);
}

bool HTLoadAbsolute(std::string_view address)
{
    if (address.size() > maxAddressLength)
        return refuseLongAddress();
    const std::optional<std::string_view> access = AddressParts(address).access;
    if (!access)
        return HTLoadAbsolute(local_path_to_url(std::string(address)));

    const ParentRef anchor = anchorToLoad(address);
    if (!anchor)
        return refuseLongAddress();
    if (!downloadMode && anchor->document && HText_select(anchor->document))
        return true;

    HTPhysicalAddress = physicalAddress(address, *access);
    if (!HTPhysicalAddress)
        return refuseLongAddress();
    const HTProtocol* protocol = protocolFor(AddressParts(HTPhysicalAddress).access.value_or("http"));
    const int status = protocol
                           ? protocol->load(HTPhysicalAddress, anchor.get(), Format::present(), nullptr)
                           : HTLoadError(LoadError::Failed, "Unrecognized or missing URL protocol name.");
    return status == HT_LOADED;
}

bool HTLoadRelative(std::string_view relative, HTParentAnchor* anchor)
{
    const HeapString address =
        resolveAddress(HTStrip(relative), HTAnchor_currentAddress(anchor), Parse::Document);
    return address ? HTLoadAbsolute(address) : refuseLongAddress();
}

bool HTSearch(std::string_view keywords, HTParentAnchor* anchor)
{
    const ParentRef index(anchor);
    if (!HTAnchor_isIndex(anchor))
        return false;
    keywords = trimmed(keywords);
    const std::string_view action = beforeFirst(beforeFirst(index->indexAction, '?'), '#');
    if (action.size() + escapedLength(keywords, Escape::Keyword) >= maxAddressLength)
        return refuseLongAddress();
    return HTLoadRelative(joined({action, "?", escapedKeywords(keywords)}), anchor);
}

int HTLoadError(int number, std::string_view message)
{
    HTAlert(message);
    return -number;
}
