// QUORVEL.CFG, through the application's reader and through the stack's.

#include "app/config.h"
#include "base/settings.h"
#include "fuzz/harness.h"
#include "stack/config.h"

void fuzz(Input input)
{
    // The input is written out as a real file, because the readers open it themselves.
    File::create("QUORVEL.CFG").writeAll(expanded(input.text));

    StartOptions options;
    readConfig(options);

    // Starts the stack's settings afresh, so that no value from an earlier input remains.
    stack::config = {};
    stack::ownEthernetAddress = {2, 0, 0, 0, 0, 1};
    stack::tcp_config();
    stack::searchDomains();
    require(loaded > 0 && stack::SOCKDELAY > 0 && stack::MSS > 0, "sizes and times stay positive");
}
