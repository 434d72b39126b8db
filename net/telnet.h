/// Telnet, tn3270 and rlogin addresses, which the browser recognises only to decline them.
#pragma once

#include "WWW/access.h"

HTLoader HTTelnet_load;
