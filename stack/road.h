/// What the stack needs from the road that its traffic takes. Waiting, time-outs and Esc are the same on
/// every road, so a road's own operations never wait unless they say so.
#pragma once

#include "platform/clock.h"
#include "stack/stack.h"

#include <memory>
#include <span>
#include <string_view>

namespace stack {

/// The texts of sockerr().
namespace Failure {
inline constexpr char Refused[] = "Host refused connection";
inline constexpr char OpenTimedOut[] = "Open timed out";
inline constexpr char TimedOut[] = "Connection timed out";
inline constexpr char Escaped[] = "User Escaped";
inline constexpr char Reset[] = "Host reset connection";
inline constexpr char Unreachable[] = "No route to host";
} // namespace Failure

/// One TCP connection of a road. Destroying it ends the connection at once.
class Channel {
public:
    enum class State {
        Opening,
        Open,
        Closing,
        Closed, ///< In good order, by both sides.
        Failed,
    };

    virtual ~Channel() = default;

    /// Lets the road do what is due, and tells where the connection stands afterwards.
    virtual State advance() = 0;

    /// Moves the bytes that have arrived, if any. Those that came before a close or a failure come first.
    virtual size_t receive(std::span<char> buffer) = 0;
    /// Takes as many of the bytes as there is room for.
    virtual size_t send(std::string_view bytes) = 0;
    virtual void close() = 0;

    /// Sleeps until there may be data (POLLIN) or room (POLLOUT), the user does something or the time is up.
    virtual void sleep(short events, Milliseconds timeout) = 0;

    /// Why the connection failed; null while it has not.
    const char* failure = nullptr;
    /// The peer has closed its side, and all that it sent has been received.
    bool peerFinished = false;
};

class Road {
public:
    /// Called once, when the configuration has been read or found missing.
    virtual void configure(bool fileWasFound) = 0;

    /// Starts to connect. A connection that cannot be made is a channel that has failed, or null after Esc.
    virtual std::unique_ptr<Channel> open(uint16_t localPort, Address address, uint16_t port) = 0;

    /// Waits for the address of a name; 0 when there is none in time, or on `net_user_abort`.
    virtual Address lookUp(const std::string& name, int seconds) = 0;

protected:
    /// A road lasts as long as the process, so that connections can still be closed while it exits.
    ~Road() = default;
};

/// The road that sock_init() chose.
Road& road();

Road& hostRoad();
/// Starts the link over the device. A failure ends the program.
Road& packetRoad(const char* device);

} // namespace stack
