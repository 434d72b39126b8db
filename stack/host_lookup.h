/// Name lookup on the host road: the hosts file and the system's name servers, or those of the configuration.
#pragma once

#include "stack/stack.h"

namespace stack {

/// See Road::lookUp.
Address lookUpOnHost(const std::string& name, int seconds);

} // namespace stack
