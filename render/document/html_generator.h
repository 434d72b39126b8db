#pragma once

#include "WWW/stream.h"

/// A structured stream that writes HTML text, in lines of at most 80 characters where it finds a place to
/// break them. The output must not be null.
StructuredPtr HTMLGen_new(StreamPtr output);
