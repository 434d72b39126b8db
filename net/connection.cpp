/*
 * Routes each read, write and close to TLS or to the bare socket, asking isSecureSlot() every
 * time. tlsRead(), tlsWrite() and tlsEnd() take no slot, so that question must come first. A
 * Connection gets its slot from open() or takeSlot() and gives it up in close(). Ask
 * endedInOrder() and peerAddress() before closing, because without a slot they give false and 0.
 */
#include "net/connection.h"

#include "WWW/hooks.h"
#include "base/request.h"
#include "net/tls.h"
#include "stack/stack.h"

#include <utility>

namespace {

/// The bytes read; 0 at the end of the peer's data, -1 for every other end.
int receive(int slot, std::span<char> buffer)
{
    // TLS may still hold bytes, which a stopped transfer must not deliver.
    if (stopStatusOf(slot) != StopStatus::Running)
        return -1;
    if (isSecureSlot(slot))
        return tlsRead(buffer);
    const int count = s_read(slot, buffer);
    if (count > 0)
        return count;
    return closedByPeer(slot) ? 0 : -1;
}

} // namespace

int readConnection(int slot, std::span<char> buffer)
{
    const int count = receive(slot, buffer);
    if (count >= 0)
        return count;
    // receive() gives -1 for a stopped transfer too, so the reason is asked here. Discarding must
    // look like an ordinary end and leave loadCutShort unset.
    if (stopStatusOf(slot) == StopStatus::Discarding)
        return 0;
    loadCutShort = true;
    return -1;
}

ConnectResult Connection::open(std::string_view url, std::string_view label, uint16_t defaultPort)
{
    close();
    int opened = noSlot;
    const ConnectResult result = HTNetConnect(url, label, defaultPort, opened);
    if (result == ConnectResult::Connected)
        socketSlot = opened;
    return result;
}

bool Connection::takeSlot()
{
    close();
    socketSlot = net::socket(net::familyInternet, net::typeStream, net::protocolTcp);
    return isOpen();
}

bool Connection::connect(uint32_t address, uint16_t port)
{
    return isOpen() && net::connect(socketSlot, {.port = stack::htons(port), .address = address}) == 0;
}

bool Connection::secure(std::string_view host)
{
    return isOpen() && tlsConnect(socketSlot, host);
}

bool Connection::isSecure() const
{
    return isSecureSlot(socketSlot);
}

int Connection::read(std::span<char> buffer)
{
    return isOpen() ? readConnection(socketSlot, buffer) : -1;
}

bool Connection::write(std::string_view bytes)
{
    return isOpen() && (isSecure() ? tlsWrite(bytes) : s_write(socketSlot, bytes) >= 0);
}

void Connection::close()
{
    if (!isOpen())
        return;
    // TLS ends first, while socketSlot still names the connection, since isSecure() asks by it.
    // The exchange then forgets the slot, so a second close() does nothing.
    if (isSecure())
        tlsEnd();
    s_close(std::exchange(socketSlot, noSlot));
}

uint32_t Connection::peerAddress() const
{
    return isOpen() ? peerAddressOf(socketSlot) : 0;
}

bool Connection::endedInOrder() const
{
    return isOpen() && (isSecure() ? tlsClosedByPeer() : closedByPeer(socketSlot));
}
