/// HTTP/1.0 and HTTPS: one request on one connection for each document.
#pragma once

#include "WWW/access.h"

HTLoader HTLoadHTTP;
