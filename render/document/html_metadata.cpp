#include "WWW/hooks.h"
#include "WWW/mime.h"
#include "WWW/parse.h"
#include "WWW/sgml.h"
#include "base/settings.h"
#include "base/text.h"
#include "render/document/html_object.h"
#include "render/document/references.h"

void HTMLObject::startBase(Attributes attributes)
{
    const std::string_view href = attributes[HTML_BASE_HREF];
    if (href.empty())
        return;
    HTML_applyStyle();
    breakLine(0);
    putText("<BASE");
    putText({&hardSpace, 1});
    putText("HREF=");

    if (!HTML_anchorOpen && admitsLink(href.size())) {
        const std::string address = HTML_attributeURL(href);
        putLink(makeLink(address), localText(href));
        rebase(address);
    } else {
        putText(localText(href));
    }
    putText(">");
    endLine(1);
}

/// A base that comes before the document proper is taken for the document's true address.
void HTMLObject::rebase(std::string_view address)
{
    const HeapString resolved = resolveAddress(address, HTAnchor_currentAddress(anchor.get()));
    const AnchorRef<HTAnchor> base = resolved ? HTAnchor_findAddress(resolved) : AnchorRef<HTAnchor>();
    if (!base)
        return;
    const std::string_view baseAddress = HTAnchor_parent(base.get())->address;
    baseLength = baseAddress.size();
    HTAnchor_setAddress(anchor.get(), baseAddress, !std::exchange(HTML_baseSeen, true));
}

void HTMLObject::startIndex(Attributes attributes)
{
    HTAnchor_setIndex(anchor.get(), attributes.has(HTML_ISINDEX_ACTION) ? attributes[HTML_ISINDEX_ACTION]
                                                                        : anchor->address.view());
}

void HTMLObject::startMeta(Attributes attributes)
{
    const std::string_view header = attributes[HTML_META_HTTP_EQUIV];
    const std::string_view content = attributes[HTML_META_CONTENT];
    if (equalsIgnoringCase(attributes[HTML_META_CHARSET], "utf-8"))
        switchToUtf8();
    if (!content.empty() && obeyHeader(header, content))
        return;

    const bool isRefresh = !content.empty() && !HTML_anchorOpen && equalsIgnoringCase(header, "refresh");
    const bool saysAnything = !header.empty() || !content.empty() || attributes.given(HTML_META_NAME);
    if (isRefresh || (showmetas && saysAnything))
        showMeta(attributes, isRefresh);
}

void HTMLObject::switchToUtf8()
{
    HTUtf8Mode = Utf8Mode::AtCharacter;
    text->code = DocumentCode::Utf8;
}

/// False when the header changes nothing.
bool HTMLObject::obeyHeader(std::string_view header, std::string_view content)
{
    if (equalsIgnoringCase(header, "content-type") && endsWithIgnoringCase(content, "charset=utf-8") &&
        !HTUtf8Mode) {
        switchToUtf8();
    } else if (equalsIgnoringCase(header, "expires") && ckdatcmp(content) <= 0) {
        HTCacheFlags |= CacheFlag::MetaExpired;
    } else if (equalsIgnoringCase(header, "pragma") && equalsIgnoringCase(content, "no-cache")) {
        HTCacheFlags |= CacheFlag::MetaPragma;
    } else {
        return false;
    }
    return true;
}

void HTMLObject::showMeta(Attributes attributes, bool isRefresh)
{
    HTML_applyStyle();
    breakLine(0);
    putText("<META");
    for (int attribute : {HTML_META_NAME, HTML_META_HTTP_EQUIV, HTML_META_CONTENT}) {
        if (!attributes.given(attribute))
            continue;
        putText(" ");
        putText(HTML_dtd.tags[HTML_META].attributes[attribute]);
        putText("=");
        if (attribute == HTML_META_CONTENT && isRefresh)
            putRefreshContent(attributes[attribute]);
        else
            putText(attributes[attribute]);
    }
    putText(">");
    endLine(1);
}

/// The browser does not move on by itself, so the address becomes a link.
void HTMLObject::putRefreshContent(std::string_view content)
{
    constexpr std::string_view key = "url=";
    const size_t keyAt = findIgnoringCase(content, key);
    const bool linked = admitsLink(content.size()) && keyAt != content.npos;
    const size_t addressAt = linked ? keyAt + key.size() : content.size();

    putText(content.substr(0, addressAt));
    if (const std::string_view address = content.substr(addressAt); !address.empty())
        putLink(makeLink(HTML_attributeURL(address)), address);
}
