/// The receive buffers, and the copy of a connection through them (HTCopyNet, see WWW/hooks.h).
#pragma once

#include "WWW/stream.h"

#include <functional>
#include <span>

/// Allocates the buffers as `dnldbufs` says. Called once, when the settings are known.
void s_bufalloc();

/// Puts some bytes into the buffer and gives their number, in the manner of readConnection().
using ByteSource = std::function<int(std::span<char> buffer)>;

/// Copies until the source ends. While the document is being saved, up to `dnldbufs` buffers are filled
/// before any is written, which keeps the disk quiet while the network is read.
void copyToStream(const ByteSource& source, HTStream& stream);
