/*
 * Runs a connection over a Channel by polling: the condition given to each wait does the actual
 * receiving, sending or advancing, and the channel sleeps in between. The usual order is
 * tcp_open(), _ip_delay0(), then sock_write() and _ip_delay1() with sock_fastread(), and at the
 * end sock_close() with _ip_delay2(). Giving up destroys the channel, so a null channel is how
 * later calls learn that the connection is gone.
 */
#include "stack/tcp.h"

#include "stack/config.h"
#include "stack/wait.h"

#include <algorithm>

namespace stack {
namespace {

/// As much as one allocation allows, so that a fast transfer makes few system calls.
constexpr size_t ownBufferSize = 63 * 1024;

// `stopFlag` is a reference because the wait hook sets it while the wait is running; a copy would
// miss that.
WaitResult waitOn(Channel& channel, short events, int seconds, const bool& stopFlag,
                  const std::function<bool()>& isDone)
{
    return waitUntil(
        isDone, [&](Milliseconds timeout) { channel.sleep(events, timeout); }, secondsFromNow(seconds),
        stopFlag);
}

WaitStatus giveUp(Socket& socket, const char* error)
{
    // The text has to outlive the channel, which is destroyed on the next line, since sockerr()
    // hands out this pointer later.
    socket.error = error;
    socket.channel.reset();
    socket.unread = {};
    return WaitStatus::Failed;
}

WaitStatus giveUp(Socket& socket, WaitResult result)
{
    return giveUp(socket, result == WaitResult::Stopped ? Failure::Escaped : Failure::TimedOut);
}

bool hasData(Socket& socket)
{
    if (socket.buffer.empty()) {
        socket.ownBuffer = std::make_unique_for_overwrite<char[]>(ownBufferSize);
        socket.buffer = {socket.ownBuffer.get(), ownBufferSize};
    }
    // receive() writes from the start of the buffer, so it may run only when nothing in there is
    // still unread.
    if (socket.unread.empty())
        socket.unread = socket.buffer.first(socket.channel->receive(socket.buffer));
    return !socket.unread.empty();
}

} // namespace

bool tcp_open(Socket& socket, uint16_t localPort, Address address, uint16_t port)
{
    if (!net_user_abort)
        socket.channel = road().open(localPort, address, port);
    // True means only that there is a channel. It may already have failed, which _ip_delay0() then
    // reports.
    return socket.channel != nullptr;
}

void sock_setbuf(Socket& socket, std::span<char> buffer)
{
    socket.buffer = buffer;
}

WaitStatus _ip_delay0(Socket& socket, int seconds)
{
    if (!socket.channel)
        return WaitStatus::Failed;
    Channel& channel = *socket.channel;
    const auto isDecided = [&] { return channel.advance() != Channel::State::Opening; };
    if (waitOn(channel, POLLOUT, seconds, net_user_abort, isDecided) != WaitResult::Done)
        return giveUp(socket, Failure::OpenTimedOut);
    // A peer that accepts and resets at once may have said why, and that is for the reader to find.
    if (channel.failure && channel.failure != Failure::Reset)
        return giveUp(socket, channel.failure);
    return WaitStatus::Ready;
}

WaitStatus _ip_delay1(Socket& socket, int seconds)
{
    if (!socket.channel)
        return WaitStatus::Failed;
    Channel& channel = *socket.channel;
    // hasData() goes first because receive() is what brings `peerFinished` up to date.
    const auto isDecided = [&] { return hasData(socket) || channel.peerFinished || channel.failure; };
    if (const WaitResult result = waitOn(channel, POLLIN, seconds, net_user_stop, isDecided);
        result != WaitResult::Done)
        return giveUp(socket, result);
    // Data win over a close or failure seen in the same pass; a later call, with nothing unread,
    // reports that.
    if (!socket.unread.empty())
        return WaitStatus::Ready;
    return channel.peerFinished ? WaitStatus::Closed : giveUp(socket, channel.failure);
}

WaitStatus _ip_delay2(Socket& socket, int seconds)
{
    if (!socket.channel)
        return WaitStatus::Closed;
    Channel& channel = *socket.channel;
    const auto isClosed = [&] { return channel.advance() != Channel::State::Closing; };
    // Any state but Closing ends the wait, even Open, so without sock_close() beforehand the
    // connection is cut off here. A stop by the user falls through to the same reset.
    if (!isClosed() && waitOn(channel, POLLIN, seconds, net_user_stop, isClosed) == WaitResult::TimedOut)
        return giveUp(socket, Failure::TimedOut);
    socket.channel.reset();
    return WaitStatus::Closed;
}

int sock_fastread(Socket& socket, std::span<char> buffer)
{
    // This gives 0 when nothing is unread. With 1000 bytes unread and room for 400, successive
    // calls give 400, 400 and 200.
    const size_t count = std::min(buffer.size(), socket.unread.size());
    std::copy_n(socket.unread.begin(), count, buffer.begin());
    socket.unread = socket.unread.subspan(count);
    return static_cast<int>(count);
}

int sock_write(Socket& socket, std::string_view bytes)
{
    if (!socket.channel)
        return -1;
    Channel& channel = *socket.channel;
    // Each pass is a new wait with its own time limit, so a slow transfer goes on as long as some
    // bytes are taken each time. If 3000 bytes go as 1400, 1400 and 200, that makes three waits.
    for (std::string_view rest = bytes; !rest.empty();) {
        const auto isDecided = [&] {
            const size_t count = channel.send(rest);
            rest.remove_prefix(count);
            return count > 0 || channel.failure;
        };
        if (const WaitResult result = waitOn(channel, POLLOUT, config.dataTimeout, net_user_stop, isDecided);
            result != WaitResult::Done) {
            giveUp(socket, result);
            return -1;
        }
        // A failure after the last byte was taken still counts as a complete write; the next wait
        // for data will meet it.
        if (channel.failure && !rest.empty()) {
            // The channel stays, since the peer may have answered before it hung up.
            socket.error = channel.failure;
            return -1;
        }
    }
    return static_cast<int>(bytes.size());
}

bool tcp_tick(Socket& socket)
{
    if (!socket.channel)
        return false;
    const Channel::State state = socket.channel->advance();
    // Opening and Closing count as open too. The channel is kept even when this gives false, so
    // bytes that arrived earlier can still be read.
    return state != Channel::State::Closed && state != Channel::State::Failed;
}

void sock_close(Socket& socket)
{
    // This only begins the close. The channel must stay for _ip_delay2() to advance it to the end.
    if (socket.channel)
        socket.channel->close();
}

const char* sockerr(const Socket& socket)
{
    return socket.error;
}

} // namespace stack
