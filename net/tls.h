/// TLS over a socket slot. The library starts with the first handshake, and moves its bytes through the
/// socket layer, so the byte counter, the time-outs and Esc hold as for any other connection. One connection
/// at a time is secure. Protocols use it through net/connection.h.
#pragma once

#include <span>
#include <string_view>

/// Makes the slot the secure one. Fails, and reports why, unless a trusted certificate names `host`, which
/// may be a dotted address.
bool tlsConnect(int slot, std::string_view host);

bool isSecureSlot(int slot);

/// The bytes read from the secure slot; 0 when the peer has closed, with or without saying so first; -1 after
/// a failure, which has been reported.
int tlsRead(std::span<char> buffer);
bool tlsWrite(std::string_view bytes);

/// Whether reading has met the end of the peer's data.
bool tlsClosedByPeer();

/// Frees the secure connection. Nothing is sent, and the slot stays open.
void tlsEnd();
