/// What the protocol library asks of the folders above it.
#pragma once

#include "WWW/access.h"
#include "WWW/stream.h"
#include "platform/files.h"

#include <span>
#include <string_view>

// The wiring (app/). Each is called once, on first need.

void HTFormatInit();
void HTProtocolInit();

// Rendered documents (render/document/).

/// Shows a cached document again, unless it must be loaded anew.
bool HText_select(HText* text);
void HText_setStale(HText* text);

/// The Windows-1252 code or console glyph for a code point above 255; 0 when there is none.
int unicode_to_local(int code);

// The network (net/).

/// The buffer that copies go through, one at a time.
std::span<char> transferBuffer();

/// Reads from a socket slot, through TLS when it is secure. Gives 0 at the end, or when the user does not
/// want the rest; -1 after a failure or Esc, which has been reported and sets `loadCutShort`.
int readConnection(int slot, std::span<char> buffer);

/// Copies a connection into a stream until its end.
void HTCopyNet(int slot, HTStream& stream);

/// Gives the user a moment during a transfer.
void s_yield();

std::string_view HTOwnHostName();

HTLoader HTFTP_load;

/// A stream into the file; null when that is not open.
StreamPtr FileWriter_new(File file);

/// Stores the cookies of a Set-Cookie value and gives their number.
int ckstore(std::string_view value);

/// Above 0 when an HTTP date lies in the future.
int ckdatcmp(std::string_view date);
