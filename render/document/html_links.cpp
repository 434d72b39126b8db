#include "base/settings.h"
#include "base/text.h"
#include "render/document/html_object.h"
#include "render/document/references.h"

namespace {

constexpr size_t maxPendingLinks = 256;

std::string textOr(std::string_view value, std::string_view fallback)
{
    return value.empty() ? std::string(fallback) : HTML_attributeText(value);
}

} // namespace

/// "[name]" for the file that an address ends in; the fallback when there is none or `showmetas` is off.
std::string HTMLObject::fileLabel(std::string_view address, std::string_view fallback) const
{
    const std::string_view name = showmetas ? afterLast(address, '/') : "";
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
    applyStyle();
    HText_beginAnchor(text.get(), source.get());
}

void HTMLObject::putLink(const ChildRef& source, std::string_view label)
{
    beginRegion(source);
    putText(label);
    HText_endAnchor(text.get());
}

void HTMLObject::putBetweenBlanks(std::string_view characters)
{
    putText(" ");
    putText(characters);
    putText(" ");
}

void HTMLObject::startAnchor(Attributes attributes)
{
    const std::string_view href = attributes[HTML_A_HREF];
    const std::string_view name = attributes[HTML_A_NAME];
    const std::string_view title = attributes[HTML_A_TITLE];
    if (!admitsLink(href.size() + name.size() + title.size()))
        return;
    closeAnchor();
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
    anchorOpen = true;
    linkLabel = fileLabel(address, "");
}

/// Ends the open link, if there is one, and writes the links of the images inside it.
void HTMLObject::closeAnchor()
{
    if (!std::exchange(anchorOpen, false))
        return;
    applyStyle();
    HText_endAnchor(text.get());

    if (std::exchange(imageInAnchor, false)) {
        for (const PendingLink& link : pendingLinks) {
            record(" ");
            putLink(link.anchor, link.text);
            record(" ");
        }
    }
    pendingLinks.clear();
}

void HTMLObject::startImage(std::string_view placeholder, Attributes attributes)
{
    const std::string_view alt = attributes[HTML_IMG_ALT];
    if (anchorOpen && !std::exchange(imageInAnchor, true)) {
        const bool useLabel = !attributes.has(HTML_IMG_ALT) && !linkLabel.empty();
        putBetweenBlanks(textOr(alt, useLabel ? std::string_view(linkLabel) : "[ANCHOR]"));
    }

    const bool admitted = admitsLink(attributes[HTML_IMG_SRC].size());
    if (!admitted && !anchorOpen)
        putBetweenBlanks(textOr(alt, placeholder));
    const std::string address = admitted ? HTML_attributeURL(attributes[HTML_IMG_SRC]) : "";

    if (address.empty()) {
        imageInAnchor = false;
    } else if (!anchorOpen) {
        beginRegion(makeLink(address));
        putBetweenBlanks(textOr(alt, fileLabel(address, placeholder)));
        HText_endAnchor(text.get());
    } else if (pendingLinks.size() < maxPendingLinks) {
        pendingLinks.push_back({makeLink(address), fileLabel(address, placeholder)});
    } else {
        alerts.pendingLinks.raise();
    }
}

/// A line with the label and a link. `address` and `name` are numbers of attributes.
void HTMLObject::startFrame(std::string_view label, Attributes attributes, int address, int name)
{
    if (!attributes.has(address))
        return;
    closeAnchor();
    breakLine(1);
    putText(label);

    if (admitsLink(attributes[address].size())) {
        const std::string destination = HTML_attributeURL(attributes[address]);
        if (destination.empty())
            return;
        putLink(makeLink(destination), textOr(attributes[name], localText(attributes[address])));
    }
    endLine(1);
}
