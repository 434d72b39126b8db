// All that a news server says in one session. Choices: the address, and show or save.

#include "fuzz/harness.h"

void fuzz(Input input)
{
    constexpr std::string_view addresses[] = {"news:1@host",          "news:*",  "news:comp.misc",
                                              "news:comp.misc/2-900", "news:*?", "news:1@host?"};
    serve(expanded(input.text));
    const std::string_view address = addresses[input.choose(std::size(addresses))];
    visit(address, input.choose(2));
}
