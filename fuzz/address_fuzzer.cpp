// Two addresses, one to a line: a base, and a link that is resolved against it.
// Choices: the parts that are wanted, and whether the link is also opened.

#include "WWW/anchor.h"
#include "WWW/file.h"
#include "WWW/parse.h"
#include "base/text.h"
#include "fuzz/harness.h"
#include "net/http_request.h"
#include "net/save.h"

namespace {

// Counts the line feeds in the request as it would be sent. A line break smuggled in through the
// address would show as an additional line.
void checkRequest(std::string_view address)
{
    const RequestAddress document(address);
    if (!document.hasUsableHost())
        return;
    int lines = 0;
    sendRequest({document}, [&](std::string_view bytes) {
        lines += std::count(bytes.begin(), bytes.end(), '\n');
        return true;
    });
    // Set once, by the first address that gets this far, and compared with every later one. That
    // first address must therefore be a plain one.
    static const int usualLines = lines;
    require(lines == usualLines, "an address adds no line to a request");
}

void checkForms(std::string_view address)
{
    const std::string shown = displayableAddress(address);
    const HostPart host(AddressParts(shown).host.value_or(""));
    require(afterFirst(host.userInfo, ':').empty(), "no password is shown");

    require(!contains(proposedFileName(address), "/"), "a proposed name has no directory");
    if (const auto name = HTLocalName(address); name && AddressParts(address).access != "file")
        require(!leadsOutOf(scratch().path("WWW"), *name), "local copies stay in their place");
}

} // namespace

void fuzz(Input input)
{
    std::string_view link = expanded(input.text);
    // The first line becomes the base. All that follows stays in the link, further line feeds
    // included.
    const std::string_view base = takeField(link, '\n');
    // Comes before any address from the input, so that the usual number of lines is taken from
    // this one.
    checkRequest("http://host/");
    notePasswordField("pw", "x");
    resolveAddress(link, base, input.choose(2 * Parse::KeepDefaultPort));

    if (const AnchorRef<HTAnchor> page = HTAnchor_findAddress(base)) {
        const ChildRef child = HTAnchor_findChildAndLink(page->parent, "tag", link, nullptr);
        HTAnchor_address(HTAnchor_followMainLink(child.get()));
        HTAnchor_delete(page->parent);
    }
    if (const HeapString address = resolveAddress(link, base)) {
        checkRequest(address);
        checkForms(address);
        // Only one choice in 32 also opens the address, after the checks on it have passed.
        if (input.choose(32) == 1)
            visit(address);
    }
}
