/// The parser of a reply's header, and what it finds out. It turns into the stream for the body.
#pragma once

#include "WWW/format.h"

#include <optional>
#include <string>

HTConverter HTMIMEConvert;

/// The status of the HTTP reply that is being read; 0 before its status line.
inline int HTHTTPStatus = 0;

/// Where a 3xx reply points. The window follows it and clears it.
inline std::optional<std::string> HTRedirectLocation;
/// Redirections in a row; the window resets it.
inline int HTRedirectCount = 0;

/// Reasons not to reuse the document.
namespace CacheFlag {
constexpr int Status = 0x1;
constexpr int Pragma = 0x2;
constexpr int Expired = 0x4;
constexpr int NoCache = 0x8;
constexpr int NoAge = 0x10;
constexpr int MetaPragma = 0x200;
constexpr int MetaExpired = 0x400;
} // namespace CacheFlag
inline int HTCacheFlags = 0;

/// 0 unless the document is UTF-8; then 1 plus the number of continuation bytes that the SGML parser awaits.
inline int HTUtf8Mode = 0;
