/// TCP connections, on whichever road the stack was started. A socket that a wait has given up on is closed.
#pragma once

#include "stack/road.h"

#include <memory>
#include <span>
#include <string_view>

namespace stack {

/// The stack's record of a connection. Its fields are for the operations below.
struct Socket {
    std::unique_ptr<Channel> channel; ///< Null once the connection has been given up.
    const char* error = nullptr;

    std::unique_ptr<char[]> ownBuffer;
    std::span<char> buffer;
    std::span<char> unread; ///< Within `buffer`.
};

enum class WaitStatus { Failed = -1, Ready = 0, Closed = 1 };

/// Starts to open a connection. The host road leaves the choice of the local port to the host.
bool tcp_open(Socket& socket, uint16_t localPort, Address address, uint16_t port);

/// Lends the socket a receive buffer in place of one of its own. Call it before the first wait for data.
void sock_setbuf(Socket& socket, std::span<char> buffer);

/// Waits for the connection: Ready or Failed.
WaitStatus _ip_delay0(Socket& socket, int seconds);
/// Waits for data: Ready, Closed when the peer has no more, or Failed.
WaitStatus _ip_delay1(Socket& socket, int seconds);
/// Waits for the close that sock_close() began: Closed or Failed. A stop by the user counts as closed.
WaitStatus _ip_delay2(Socket& socket, int seconds);

/// Takes what _ip_delay1() found, without waiting. The bytes are always raw.
int sock_fastread(Socket& socket, std::span<char> buffer);

/// Sends all the bytes and gives their number; -1 on failure, on a stop, or when the peer has taken none for
/// DATATIMEOUT seconds.
int sock_write(Socket& socket, std::string_view bytes);

/// Polls once, and tells whether the connection is still open.
bool tcp_tick(Socket& socket);
void sock_close(Socket& socket);

/// Why the latest operation failed, or null.
const char* sockerr(const Socket& socket);

} // namespace stack
