#pragma once

#include "WWW/stream.h"
#include "net/line_reader.h"

#include <string>

/// A stream that appends what it gets to `record`: text as it is, and markup as <A address>, </A> and so on.
StructuredPtr recordingStream(std::string& record);

/// Gives the text, and then either ends or repeats `forever`.
CharacterSource sourceOf(std::string text, std::string forever = "");
