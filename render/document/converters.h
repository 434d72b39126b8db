/// The converters that end in a rendered document or in HTML text.
#pragma once

#include "WWW/format.h"

HTConverter HTMLPresent;
HTConverter HTMLToPlain;
HTConverter HTMLToC;
HTConverter HTPlainPresent;
HTConverter HTPlainToHTML;

/// Links, forms and controls that were left out for lack of memory. The formatter reports and clears it.
inline int HTML_skippedItems = 0;
