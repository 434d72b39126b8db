/// The TCP/IP stack: its start, its waits, addresses and names. Connections are in stack/tcp.h.
///
/// Traffic takes one of two roads (stack/road.h): the host's sockets, or packets through a packet driver when
/// the environment variable QUORVEL_PKTDRV names a device. Callers cannot tell them apart.
#pragma once

#include <bit>
#include <cstdint>
#include <netinet/in.h>
#include <string>
#include <string_view>

// The C library makes macros of these, which would not respect our namespace.
#undef htons
#undef ntohs

namespace stack {

/// An IPv4 address in host byte order; 0 is none.
using Address = uint32_t;

/// On the host road, the own address of the latest connection.
inline Address my_ip_addr = 0;

/// The seconds that a connection may keep us waiting. Always positive.
inline int16_t SOCKDELAY = 30;
/// The largest TCP segment. Always positive, and well below the size of a transfer buffer.
inline int16_t MSS = 1400;

/// Set by the wait hook to end a wait for data, a write or a close.
inline bool net_user_stop = false;
/// Set by the wait hook to end a lookup or an open. Until it is cleared, each of those fails at once.
inline bool net_user_abort = false;
/// The wait in progress is one that heeds `net_user_abort`.
inline bool net_abortable = false;

/// Chooses the road and reads the configuration. Call it once; a failure ends the program.
void sock_init();

/// Has `hook` run on every pass of every wait, and many times a second while data flow without waiting.
void sock_yield(void (*hook)());

/// The address of a name or a dotted address, or 0. Before sock_init() no name is known.
Address resolve(std::string_view name);

/// Whether the text is four decimal numbers up to 255, with dots between them.
bool isaddr(std::string_view text);
/// 0 when the text is not a dotted address.
Address inet_addr(std::string_view text);
std::string inet_ntoa(Address address);

constexpr uint16_t htons(uint16_t value)
{
    return std::endian::native == std::endian::big ? value : static_cast<uint16_t>(value << 8 | value >> 8);
}
constexpr uint16_t ntohs(uint16_t value)
{
    return htons(value);
}

/// The own names, as configured or else as the host has them. The domain may be empty.
std::string gethostname();
std::string getdomainname();

} // namespace stack
