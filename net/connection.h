#pragma once

#include "net/socket.h"

#include <cstdint>
#include <span>
#include <string_view>

/// One connection of a protocol. It reads and writes through TLS or the bare socket, and closes itself on
/// every path.
class Connection {
public:
    Connection() = default;
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Connects to the host of an address, after closing what was open. See HTNetConnect.
    ConnectResult open(std::string_view url, std::string_view label, uint16_t defaultPort);

    /// The same in two steps, for a caller that reports each failure in its own way.
    bool takeSlot();
    bool connect(uint32_t address, uint16_t port);

    /// The TLS handshake. It fails, and reports why, unless a trusted certificate names `host`, which may be
    /// a dotted address.
    bool secure(std::string_view host);

    bool isSecure() const;

    /// The bytes read; 0 at the end, or when the user does not want the rest; -1 after a failure or Esc,
    /// which has been reported and sets `loadCutShort`. readConnection() reads in the same way.
    int read(std::span<char> buffer);
    /// Whether all of it was sent.
    bool write(std::string_view bytes);

    void close();

    bool isOpen() const { return socketSlot != noSlot; }
    int slot() const { return socketSlot; }

    /// The address that the connection was made to.
    uint32_t peerAddress() const;

    /// Whether the data ended because the peer had no more, and not by a failure or a stop.
    bool endedInOrder() const;

private:
    int socketSlot = noSlot;
};
