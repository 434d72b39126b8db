/// The converters that end in a rendered document or in HTML text.
#pragma once

#include "WWW/format.h"

#include <algorithm>

HTConverter HTMLPresent;
HTConverter HTMLToPlain;
HTConverter HTMLToC;
HTConverter HTPlainPresent;
HTConverter HTPlainToHTML;

/// Why links, forms and controls were left out, for the message that reports them, the reason that leaves out
/// the most first. The HTML stream has the first three; the formatter has a limit of its own.
enum class LeftOutReason {
    MemoryShort,
    PageShare,          ///< The page has spent its share of the heap, though plenty may be free.
    FormAddressTooLong, ///< The controls of a form that leads nowhere.
    RegionLimit,
};

/// Links, forms and controls that the HTML stream left out, and why. The formatter reports both, and resets
/// them together.
inline int HTML_skippedItems = 0;
inline LeftOutReason HTML_skipReason = LeftOutReason::MemoryShort;

/// Of several reasons, the one named is that which leaves out the most: once memory is short or the page has
/// spent its share, everything that follows is left out too.
inline void HTML_skipItem(LeftOutReason reason)
{
    HTML_skipReason = HTML_skippedItems++ == 0 ? reason : std::min(HTML_skipReason, reason);
}
