/// The circumstances of the load in progress, on their way from a window to the protocols, and what comes
/// back. Loads are synchronous and never overlap.
#pragma once

#include <optional>
#include <string>

/// The status of a load that succeeded; failures are negative.
constexpr int HT_LOADED = 29999;

/// The document goes to a file instead of the screen.
inline bool downloadMode = false;

/// The request is a POST of `postBody`. The body is kept apart from the address, so that nothing that
/// remembers, shows or passes on an address can repeat it.
inline bool postFlag = false;
inline std::string postBody;

/// A cached document will not do.
inline bool reloadFlag = false;

inline std::optional<std::string> refererString;

/// How many redirections and error pages deep the present load is.
inline int loadNesting = 0;

/// The next HTTP request names itself in a way that choosy servers accept.
inline bool compatUserAgent = false;

/// HT_LOADED once the load has made a rendered document.
inline int renderStatus = 0;

/// The load ended short: by an error, by Esc, or because its file could not be written. Whoever sets this
/// has reported why. The view clears it before a load; afterwards it keeps the document from being reused,
/// and the window leaves the report in view.
inline bool loadCutShort = false;
