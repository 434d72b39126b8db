#include "stack/packet_channel.h"

#include "stack/ip.h"
#include "stack/link.h"

#include <algorithm>
#include <deque>
#include <lwip/tcp.h>
#include <utility>

namespace stack {
namespace {

constexpr const char* noMemory = "Not enough memory for a connection";

class PacketChannel : public Channel {
public:
    PacketChannel(uint16_t localPort, Address address, uint16_t port)
    {
        if (!hasRouteTo(address)) {
            failure = Failure::Unreachable;
            return;
        }
        connection = tcp_new();
        if (!connection || !connect(localPort, toLwip(address), port)) {
            drop();
            failure = noMemory;
        }
    }

    ~PacketChannel() override { drop(); }
    PacketChannel(const PacketChannel&) = delete;
    PacketChannel& operator=(const PacketChannel&) = delete;

    State advance() override
    {
        pollLink();
        // Once the peer has all that we sent, lwIP can finish the close without us.
        if (connection && (connection->state == FIN_WAIT_2 || connection->state == TIME_WAIT)) {
            tcp_close(detach());
            state = State::Closed;
        }
        return failure ? State::Failed : state;
    }

    size_t receive(std::span<char> buffer) override
    {
        if (arrived.empty())
            pollLink();
        const size_t count = std::min(buffer.size(), arrived.size());
        std::copy_n(arrived.begin(), count, buffer.begin());
        arrived.erase(arrived.begin(), arrived.begin() + static_cast<ptrdiff_t>(count));
        if (connection && count > 0)
            tcp_recved(connection, static_cast<u16_t>(count));
        peerFinished = finArrived && arrived.empty();
        return count;
    }

    size_t send(std::string_view bytes) override
    {
        pollLink();
        // lwIP would add to a segment that still waits, and aborts if the peer has since asked for smaller
        // ones.
        if (!connection || connection->unsent)
            return 0;
        // It also refuses all of a write that makes more segments than it can queue.
        auto count = static_cast<u16_t>(std::min<size_t>(bytes.size(), tcp_sndbuf(connection)));
        while (count > 0 && tcp_write(connection, bytes.data(), count, TCP_WRITE_FLAG_COPY) != ERR_OK)
            count /= 2;
        tcp_output(connection);
        return count;
    }

    void close() override
    {
        // Data that nobody will read are answered with a reset, which also ends an endless stream.
        if (connection && arrived.empty() && tcp_shutdown(connection, false, true) == ERR_OK) {
            state = State::Closing;
        } else {
            drop();
            state = State::Closed;
        }
    }

    void sleep(short /*events*/, Milliseconds timeout) override { sleepOnLink(timeout); }

private:
    bool connect(uint16_t localPort, const ip_addr_t& address, uint16_t port)
    {
        tcp_arg(connection, this);
        tcp_recv(connection, onData);
        tcp_err(connection, onEnd);
        tcp_nagle_disable(connection);
        // When an earlier connection still lingers on this port, lwIP picks another.
        tcp_bind(connection, IP4_ADDR_ANY, localPort);
        return tcp_connect(connection, &address, port, onConnected) == ERR_OK;
    }

    tcp_pcb* detach()
    {
        tcp_recv(connection, nullptr);
        tcp_err(connection, nullptr);
        tcp_arg(connection, nullptr);
        return std::exchange(connection, nullptr);
    }

    void drop()
    {
        if (connection)
            tcp_abort(detach());
    }

    static err_t onConnected(void* self, tcp_pcb* /*connection*/, err_t /*error*/)
    {
        static_cast<PacketChannel*>(self)->state = State::Open;
        return ERR_OK;
    }

    static err_t onData(void* self, tcp_pcb* /*connection*/, pbuf* data, err_t /*error*/)
    {
        PacketChannel& channel = *static_cast<PacketChannel*>(self);
        const Pbuf owner(data);
        if (!data) {
            channel.finArrived = true;
        } else if (channel.state == State::Closing) {
            channel.drop();
            channel.state = State::Closed;
            return ERR_ABRT;
        }
        for (const pbuf* part = data; part; part = part->next) {
            const auto* bytes = static_cast<const char*>(part->payload);
            channel.arrived.insert(channel.arrived.end(), bytes, bytes + part->len);
        }
        return ERR_OK;
    }

    /// lwIP has already freed the connection.
    static void onEnd(void* self, err_t error)
    {
        PacketChannel& channel = *static_cast<PacketChannel*>(self);
        const bool wasOpening = channel.state == State::Opening;
        channel.connection = nullptr;
        if (error == ERR_CLSD)
            channel.state = State::Closed;
        else if (error == ERR_RST)
            channel.failure = wasOpening ? Failure::Refused : Failure::Reset;
        else
            channel.failure = wasOpening ? Failure::OpenTimedOut : Failure::TimedOut;
    }

    tcp_pcb* connection = nullptr;
    State state = State::Opening;
    std::deque<char> arrived; ///< At most one window, which opens again only as this is read.
    bool finArrived = false;
};

} // namespace

std::unique_ptr<Channel> openPacketChannel(uint16_t localPort, Address address, uint16_t port)
{
    return std::make_unique<PacketChannel>(localPort, address, port);
}

} // namespace stack
