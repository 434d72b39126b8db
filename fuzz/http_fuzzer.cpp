// The replies to one request and to those that follow from it, by redirection or authorization.
// Choices: the size of the pieces, show or save, direct or by proxy, and the port.

#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text.h"
#include "fuzz/harness.h"

void fuzz(Input input)
{
    constexpr size_t pieceSizes[] = {60000, 1024, 19, 1};
    serve(expanded(input.text), pieceSizes[input.choose(std::size(pieceSizes))]);
    const bool download = input.choose(2);
    const ScopedValue proxy(http_proxy, input.choose(2) ? TextSetting("http://proxy/") : std::nullopt);
    // Credentials last for the run, so only another port is a server that has never asked for them.
    visit(formatted("http://www.example.org:%d/dir/page.html", 80 + input.choose(256)), download);
}
