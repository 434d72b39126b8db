/// IP reassembly, which lwIP does on copies of the fragments.
#pragma once

#include "stack/bytes.h"

namespace stack {

/// Takes a frame that holds a fragment. When that completes a packet, gives the packet behind the same link
/// header, valid until the next call; otherwise nothing.
Bytes fragment(Bytes frame, size_t linkHeaderLength);

/// Drops the fragments that have waited too long. lwIP's own timer does not see to that between two loads.
void timeout_frags();
void dropFragments();

} // namespace stack
