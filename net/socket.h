/// A small socket layer in the BSD manner, over the stack, which it starts on first need. A descriptor is the
/// number of one of 16 slots. Every call blocks, within the stack's time-outs, while Esc can stop it.
/// Protocols use it through net/connection.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

constexpr int noSlot = -1;

enum class StopStatus : int16_t {
    Running = 0,
    ByUser = 1,
    WriteFailed = 'I', ///< The received data could not be written to their file.
    Discarding = 'X',  ///< The user does not want the data.
};

/// The slot whose data are being stored, until it is closed.
inline int s_download_slot = noSlot;

/// With `dnldbufs` 0, the receive buffer that connections are lent; s_bufalloc() provides it.
inline std::span<char> net_receive_buffer;

/// Makes the next read of `s_download_slot`, if there is one, end the transfer.
void stopDownload(StopStatus reason);

StopStatus stopStatusOf(int slot);

/// Whether the slot's data ended because the peer closed in good order, and not by a reset, a time-out or a
/// stop.
bool closedByPeer(int slot);

/// The address that the slot is connected to.
uint32_t peerAddressOf(int slot);

/// The bytes read and written on the slots that are in use.
uint64_t socketByteCount();

/// The names that the C library also has.
namespace net {

constexpr int familyInternet = 2;
constexpr int typeStream = 1;
constexpr int protocolTcp = 6;

struct sockaddr_in {
    uint16_t family = familyInternet;
    uint16_t port = 0;    ///< In network byte order.
    uint32_t address = 0; ///< In host byte order.
};

struct hostent {
    std::string_view name;
    uint32_t address = 0;
};

/// The lowest free slot, or -1.
int socket(int family, int type, int protocol);
int connect(int slot, const sockaddr_in& address);

/// Null when the name is unknown. The entry lasts until the next call.
const hostent* gethostbyname(std::string_view name);

} // namespace net

/// The bytes read; 0 when the slot is stopped, -1 after a failure and at the end of the connection.
int s_read(int slot, std::span<char> buffer);
/// The bytes written, which are all of them, or -1.
int s_write(int slot, std::string_view bytes);
int s_close(int slot);

/// Fills in the address, and the port when one is written, of "host[:port]"; -1 when it cannot.
int HTParseInet(net::sockaddr_in& address, std::string_view text);

enum class ConnectResult { Connected = 0, NoHost = -1, UnknownHost = -2, NoConnection = -3 };

/// Connects a new slot to the host of an address. After a failure no slot is held.
ConnectResult HTNetConnect(std::string_view url, std::string_view label, uint16_t defaultPort, int& slot);

/// The layer's last error number, negated, as a load status.
int HTNetErrno();

/// Forgets an Esc that stopped a lookup or a connect; until then each of those fails at once.
void clearUserAbort();
