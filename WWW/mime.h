/// The parser of a reply's header, and what it finds out. It turns into the stream for the body.
#pragma once

#include "WWW/format.h"

#include <optional>
#include <string>

/// The body of a reply that points elsewhere is dropped.
HTConverter HTMIMEConvert;

/// The representation that a header announces for its body: plain text when it names none, and "www/unknown"
/// when it names one of the program's internal types.
HTFormat announcedFormat(std::string_view header);

/// The status of the HTTP reply that is being read; 0 before its status line.
inline int HTHTTPStatus = 0;

/// The first digit of a status.
enum class StatusClass { Success = 2, Redirection = 3, ClientError = 4, ServerError = 5 };

inline StatusClass replyClass()
{
    return static_cast<StatusClass>(HTHTTPStatus / 100);
}

/// Where a 3xx reply points. The window follows it and clears it.
inline std::optional<std::string> HTRedirectLocation;
/// Redirections in a row; the window resets it.
inline int HTRedirectCount = 0;
constexpr int maxRedirections = 6;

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

/// Whether the document is UTF-8, and how many continuation bytes the SGML parser awaits.
namespace Utf8Mode {
constexpr int Off = 0;
constexpr int AtCharacter = 1;
constexpr int OneToCome = 2;
constexpr int TwoToCome = 3;
} // namespace Utf8Mode
inline int HTUtf8Mode = Utf8Mode::Off;
