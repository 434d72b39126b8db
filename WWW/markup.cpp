#include "WWW/markup.h"

#include "WWW/html_dtd.h"
#include "WWW/parse.h"
#include "base/text.h"

namespace {

/// Before a colon, the start of a relative address would pass for an access.
std::string relativeAddress(std::string_view directory, std::string_view name)
{
    return joined({contains(directory, ":") ? "./" : "", directory, "/", name});
}

} // namespace

void putElement(HTStructured& target, int element, std::string_view text)
{
    target.start(element);
    target.write(text);
    target.end(element);
}

void HTStartAnchor(HTStructured& target, const char* name, const char* href)
{
    bool present[HTStructured::maxAttributes] = {};
    const char* value[HTStructured::maxAttributes] = {};
    present[HTML_A_HREF] = href != nullptr;
    value[HTML_A_HREF] = href;
    present[HTML_A_NAME] = name != nullptr;
    value[HTML_A_NAME] = name;
    target.start(HTML_A, present, value);
}

void putLink(HTStructured& target, std::string_view href, std::string_view text)
{
    HTStartAnchor(target, nullptr, HeapString(href).c_str());
    target.write(text);
    target.end(HTML_A);
}

void HTDirTitles(HTStructured& target, const HTParentAnchor* anchor)
{
    const HeapString written = HTParse(anchor->address, "", Parse::Path | Parse::Punctuation);
    const bool endsInSlash = written.view().ends_with('/');
    const std::string_view path = endsInSlash ? beforeLast(written, '/') : written.view();
    const std::string_view segment = afterLast(path, '/');
    const std::string name = unescaped(segment);
    putElement(target, HTML_TITLE, joined({name.empty() ? "Welcome " : name.c_str(), " directory"}));
    putElement(target, HTML_H1, name.empty() ? "Welcome" : name.c_str());
    if (segment.empty())
        return;

    const std::string_view above = beforeLast(path, '/');
    putLink(target, endsInSlash ? ".." : relativeAddress(segment, ".."),
            joined({"Up to ", contains(above, "/") ? unescaped(afterLast(above, '/')) : "/"}));
}

void HTDirEntry(HTStructured& target, std::string_view tail, std::string_view entry)
{
    HTStartAnchor(target, nullptr, relativeAddress(tail, HTEscape(entry, Escape::ListingName)).c_str());
}
