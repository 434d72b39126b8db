#include "WWW/parse.h"
#include "base/settings.h"
#include "base/text.h"
#include "render/document/html_object.h"
#include "render/document/references.h"

namespace {

constexpr size_t maxPendingLinks = 256;

} // namespace

/// "[name]" for the file that an address ends in; the fallback when there is none or `showmetas` is off.
std::string HTMLObject::fileLabel(std::string_view address, std::string_view fallback) const
{
    const std::string shown = showmetas ? displayableAddress(address) : "";
    const std::string_view name = afterLast(shown, '/');
    return name.empty() ? std::string(fallback) : joined({"[", localText(name), "]"});
}

ChildRef HTMLObject::makeLink(std::string_view address, std::string_view tag, const HTAtom* type)
{
    ChildRef source = HTAnchor_findChildAndLink(anchor.get(), tag, address, type);
    if (!address.empty() && !HTAnchor_followMainLink(source.get()))
        alerts.address.raise();
    return source;
}

void HTMLObject::beginRegion(const ChildRef& source)
{
    HTML_applyStyle();
    HText_beginAnchor(text.get(), source.get());
}

void HTMLObject::putLink(const ChildRef& source, std::string_view label)
{
    beginRegion(source);
    putText(label);
    HText_endAnchor(text.get());
}

/// An attribute's text, or the fallback when it has none, with the gap on both sides.
void HTMLObject::HTML_putAttribute(std::string_view value, std::string_view fallback, std::string_view gap)
{
    putText(gap);
    if (value.empty())
        putText(fallback);
    else
        putText(HTML_attributeText(value));
    putText(gap);
}

void HTMLObject::startAnchor(Attributes attributes)
{
    const std::string_view href = attributes[HTML_A_HREF];
    const std::string_view name = attributes[HTML_A_NAME];
    const std::string_view title = attributes[HTML_A_TITLE];
    if (!admitsLink(href.size() + name.size() + title.size()))
        return;
    HTML_closeAnchor();
    imageInAnchor = false;

    const std::string address = HTML_attributeURL(href);
    const HTAtom* type =
        attributes.hasValue(HTML_A_TYPE) ? HTAtom_forForeign(attributes[HTML_A_TYPE]) : nullptr;
    const ChildRef source = makeLink(address, HTML_attributeText(name), type);
    if (attributes.hasValue(HTML_A_TITLE)) {
        HTParentAnchor* destination = HTAnchor_parent(HTAnchor_followMainLink(source.get()));
        if (destination && !HTAnchor_title(destination))
            HTAnchor_setTitle(destination, title);
    }

    beginRegion(source);
    // Without an address it only names a point in the text.
    if (address.empty())
        return HText_endAnchor(text.get());
    HTML_anchorOpen = true;
    HTML_linkLabel = fileLabel(address, "");
}

/// Ends the open link, if there is one, and writes the links of the images inside it.
void HTMLObject::HTML_closeAnchor()
{
    if (!std::exchange(HTML_anchorOpen, false))
        return;
    HTML_applyStyle();
    HText_endAnchor(text.get());

    if (std::exchange(imageInAnchor, false)) {
        for (const PendingLink& link : HTML_pendingLinks) {
            record(" ");
            putLink(link.anchor, link.text);
            record(" ");
        }
    }
    HTML_pendingLinks.clear();
}

void HTMLObject::startImage(std::string_view placeholder, Attributes attributes)
{
    const std::string_view alt = attributes[HTML_IMG_ALT];
    if (HTML_anchorOpen && !std::exchange(imageInAnchor, true)) {
        const bool useLabel = !attributes.has(HTML_IMG_ALT) && !HTML_linkLabel.empty();
        HTML_putAttribute(alt, useLabel ? std::string_view(HTML_linkLabel) : "[ANCHOR]");
    }

    const bool admitted = admitsLink(attributes[HTML_IMG_SRC].size());
    if (!admitted && !HTML_anchorOpen)
        HTML_putAttribute(alt, placeholder);
    const std::string address = admitted ? HTML_attributeURL(attributes[HTML_IMG_SRC]) : "";

    if (address.empty()) {
        imageInAnchor = false;
    } else if (!HTML_anchorOpen) {
        beginRegion(makeLink(address));
        HTML_putAttribute(alt, fileLabel(address, placeholder));
        HText_endAnchor(text.get());
    } else if (HTML_pendingLinks.size() < maxPendingLinks) {
        HTML_pendingLinks.push_back({makeLink(address), fileLabel(address, placeholder)});
    } else {
        alerts.pendingLinks.raise();
    }
}

/// A line with the label and a link. `address` and `name` are numbers of attributes.
void HTMLObject::startFrame(std::string_view label, Attributes attributes, int address, int name)
{
    if (!attributes.has(address))
        return;
    HTML_closeAnchor();
    breakLine(1);
    putText(label);

    if (admitsLink(attributes[address].size())) {
        const std::string destination = HTML_attributeURL(attributes[address]);
        if (destination.empty())
            return;
        beginRegion(makeLink(destination));
        HTML_putAttribute(attributes[name], localText(displayableAddress(attributes[address])), "");
        HText_endAnchor(text.get());
    }
    endLine(1);
}
