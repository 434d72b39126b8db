/*
 * Refuses the address without opening a connection, printing one message built from its parsed
 * parts and returning -1.
 */
#include "net/telnet.h"

#include "WWW/parse.h"
#include "base/messages.h"
#include "base/text.h"

int HTTelnet_load(std::string_view address, HTParentAnchor*, HTFormat, StreamPtr)
{
    const HeapString host = HTParse(address, "", Parse::Host);
    capfprtf(stderr, Message::TelnetRefused, HTParse(address, "file:", Parse::Access),
             beforeFirst(beforeFirst(host, '@'), ':'));
    return -1;
}
