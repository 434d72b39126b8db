/// Facts about this run of the program that several folders share.
#pragma once

#include <ctime>
#include <string>

/// The event loop has started.
inline bool appRunning = false;

/// A file was written or removed since the free-disk gadget last looked.
inline bool diskActivity = false;

/// The product's name and version, for the User-Agent and X-Mailer lines.
inline std::string agentName;
inline std::string agentVersion;

/// When this run began. Session cookies are marked with it.
inline std::time_t ck_session = 0;
