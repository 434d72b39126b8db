/// Moving bytes from a file or a connection into a stream stack.
#pragma once

#include "WWW/anchor.h"
#include "WWW/stream.h"
#include "platform/files.h"

/// A stream that turns CR, LF and CR LF into LF.
StreamPtr HTNetToText(StreamPtr sink);

constexpr int endOfInput = -1;

/// The one buffered reader of a connection. It gives every line end as LF, and endOfInput at the end or after
/// an error.
void HTInitInput(int slot);
int HTGetCharacter();

void HTCopyNoCR(int slot, HTStream& sink);

/// A read error or Esc ends the copy and sets `loadCutShort`.
void HTFileCopy(File& file, HTStream& sink);

/// These convert all that the source gives, and return a load status.
int HTParseSocket(HTFormat rep_in, HTFormat rep_out, HTParentAnchor* anchor, int slot, StreamPtr sink);
int HTParseFile(HTFormat rep_in, HTFormat rep_out, HTParentAnchor* anchor, File& file, StreamPtr sink);
