// The road over the host's own sockets, none of which ever blocks.

#include "platform/files.h"
#include "stack/config.h"
#include "stack/host_lookup.h"
#include "stack/road.h"

#include <cerrno>
#include <cstring>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace stack {
namespace {

const char* failureText(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return Failure::Refused;
    case ECONNRESET:
    case EPIPE:
        return Failure::Reset;
    case ETIMEDOUT:
        return Failure::TimedOut;
    default:
        return std::strerror(error);
    }
}

class HostChannel : public Channel {
public:
    HostChannel(Address address, uint16_t port)
        : socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        if (!socket) {
            fail(errno);
            return;
        }
        // Requests are written whole, so holding back a small segment would only delay them.
        setOption(TCP_NODELAY, 1);
        // The host knows the path better than our default does.
        if (config.hasMss)
            setOption(TCP_MAXSEG, MSS);
        const sockaddr_in peer{AF_INET, htons(port), {htonl(address)}, {}};
        if (::connect(socket.descriptor(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
            fail(errno);
    }

    State advance() override
    {
        if (!failure && state == State::Opening)
            finishOpening();
        return failure ? State::Failed : state;
    }

    size_t receive(std::span<char> buffer) override
    {
        const ssize_t count = ::recv(socket.descriptor(), buffer.data(), buffer.size(), 0);
        // The host tells of a reset once; afterwards it looks like an orderly end.
        if (count == 0 && !failure)
            peerFinished = true;
        return countOf(count);
    }

    size_t send(std::string_view bytes) override
    {
        return countOf(::send(socket.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL));
    }

    /// The host finishes the close by itself, and answers data that nobody will read with a reset.
    void close() override
    {
        socket.close();
        state = State::Closed;
    }

    void sleep(short events, Milliseconds timeout) override
    {
        pollfd descriptor{socket.descriptor(), events, 0};
        waitForEvents({&descriptor, 1}, timeout);
    }

private:
    void setOption(int option, int value)
    {
        setsockopt(socket.descriptor(), IPPROTO_TCP, option, &value, sizeof value);
    }

    void finishOpening()
    {
        pollfd descriptor{socket.descriptor(), POLLOUT, 0};
        if (::poll(&descriptor, 1, 0) <= 0)
            return;
        int error = 0;
        socklen_t size = sizeof error;
        if (descriptor.revents & POLLERR)
            getsockopt(socket.descriptor(), SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0)
            fail(error);

        sockaddr_in own{};
        size = sizeof own;
        if (!failure && getsockname(socket.descriptor(), reinterpret_cast<sockaddr*>(&own), &size) == 0)
            my_ip_addr = ntohl(own.sin_addr.s_addr);
        state = State::Open;
    }

    size_t countOf(ssize_t result)
    {
        if (result >= 0)
            return static_cast<size_t>(result);
        fail(errno);
        return 0;
    }

    void fail(int error)
    {
        if (!failure && error != EAGAIN && error != EINTR && error != EINPROGRESS)
            failure = failureText(error);
    }

    File socket;
    State state = State::Opening;
};

class HostRoad final : public Road {
public:
    void configure(bool /*fileWasFound*/) override {}

    std::unique_ptr<Channel> open(uint16_t /*localPort*/, Address address, uint16_t port) override
    {
        return std::make_unique<HostChannel>(address, port);
    }

    Address lookUp(const std::string& name, int seconds) override { return lookUpOnHost(name, seconds); }
};

} // namespace

Road& hostRoad()
{
    static HostRoad instance;
    return instance;
}

} // namespace stack
