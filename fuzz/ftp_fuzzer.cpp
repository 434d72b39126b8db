// An FTP session: the control connection, then the data connection, and both again for a second try.
// Choices: the address, show or save, and tracing. The replies to SYST and PWD choose the kind of server.

#include "base/settings.h"
#include "fuzz/harness.h"

void fuzz(Input input)
{
    constexpr std::string_view addresses[] = {"ftp://host/", "ftp://host/pub/docs",
                                              "ftp://user@host/pub/a.html", "ftp://user:secret@host/a.zip"};
    serve(expanded(input.text));
    const std::string_view address = addresses[input.choose(std::size(addresses))];
    const bool download = input.choose(2);
    debugen = input.choose(2);
    visit(address, download);
}
