/*
 * Keeps a table of 16 slots whose index serves as the descriptor, each owning one stack socket
 * with its counters and stop state. A connection passes through net::socket(), net::connect(),
 * s_read() or s_write(), and s_close(), which resets the slot; HTNetConnect() adds URL parsing and
 * the lookup in front. While a call waits, the stack runs s_yield(), which turns Esc either into
 * the stack's abort flag or into the current slot's stop status. Failing descriptor calls return
 * -1 and leave their number for HTNetErrno().
 */
#include "net/socket.h"

#include "WWW/hooks.h"
#include "WWW/parse.h"
#include "base/fatal.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text.h"
#include "stack/tcp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>

namespace {

// Given by net::socket() for each refusal, whether the table is full, the type is wrong or
// networking is off.
constexpr int tooManyFiles = 17;
constexpr int badDescriptor = 6;

constexpr uint16_t firstPort = 1099;
constexpr uint16_t lastPort = 5999;

constexpr size_t longestHostText = 255;
constexpr size_t longestOwnName = 64;

/// Every slot is an IPv4 stream over TCP; socket() refuses anything else.
struct SocketSlot {
    std::unique_ptr<stack::Socket> stackSocket;
    stack::Address peer = 0;
    StopStatus stopStatus = StopStatus::Running;
    // Set before the first read or write starts waiting; until then Esc is refused for the slot.
    bool ioAttempted = false;
    bool connected = false;
    bool closedByPeer = false;
    bool hasSharedBuffer = false;
    uint64_t bytesRead = 0;
    uint64_t bytesWritten = 0;
    bool inUse = false;
};

std::array<SocketSlot, 16> s_slot_table;
// The slot that the latest call worked on, which is the one that Esc stops. It keeps its number
// after s_close(), but the reset slot is no longer connected, so Esc is then refused.
int s_current_slot = noSlot;
uint16_t s_next_port = firstPort;
bool s_need_init = true;
// True while HTNetConnect() connects with the label "FTPcon", so that this connection leaves the
// shared buffer to another.
bool s_small_buffer = false;
// A later success does not reset this, so it means something only right after a failure.
int errorNumber = badDescriptor;

int fail(int number = badDescriptor)
{
    errorNumber = number;
    return -1;
}

void s_init()
{
    // The flag is cleared before the work, so a nested call during the start returns at once.
    if (!std::exchange(s_need_init, false))
        return;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // First, so that Esc also works while the stack asks the network for its address.
    stack::sock_yield(s_yield);
    stack::sock_init();
}

bool isSlot(int slot)
{
    return slot >= 0 && slot < std::ssize(s_slot_table);
}

/// Makes the slot the current one. Null when networking is off.
SocketSlot* enter(int slot, const char* operation, Fatal code)
{
    if (!networked)
        return nullptr;
    if (!isSlot(slot))
        breakout(operation, code);
    s_current_slot = slot;
    return &s_slot_table[slot];
}

void reportError(const stack::Socket& socket)
{
    if (const char* text = stack::sockerr(socket))
        capfprtf(stderr, Message::NetworkError, text);
}

// Hands out 1099 to 5999 in turn and then starts again at 1099. A connect that fails has used up
// its port too.
uint16_t takeLocalPort()
{
    if (s_next_port > lastPort)
        s_next_port = firstPort;
    return s_next_port++;
}

/// There is only one such buffer, so a second connection that is open meanwhile keeps its own.
void lendSharedBuffer(SocketSlot& slot)
{
    // net::connect() has just reset the slot itself, so only another slot can hold the buffer. The
    // mark goes when that slot is reset, which frees the buffer for the next connection.
    const bool isTaken = std::any_of(s_slot_table.begin(), s_slot_table.end(),
                                     [](const SocketSlot& other) { return other.hasSharedBuffer; });
    if (s_small_buffer || dnldbufs != 0 || isTaken)
        return;
    stack::sock_setbuf(*slot.stackSocket, net_receive_buffer);
    slot.hasSharedBuffer = true;
}

/// What is lacking for Esc to stop the current slot; null when nothing is.
const char* obstacleToStop()
{
    // Must come first, since noSlot is -1 and would index before the table.
    if (s_current_slot == noSlot)
        return "socket in process";
    if (!s_slot_table[s_current_slot].connected)
        return "socket open";
    return s_slot_table[s_current_slot].ioAttempted ? nullptr : "I/O has occurred";
}

void takeEscape()
{
    // During a connect the slot is not yet connected and obstacleToStop() would refuse, so the
    // abort flag is asked about first.
    if (stack::net_abortable) {
        stack::net_user_abort = true;
    } else if (const char* obstacle = obstacleToStop()) {
        capfprtf(stdout, Message::StopRefused, obstacle);
        return;
    } else {
        s_slot_table[s_current_slot].stopStatus = StopStatus::ByUser;
    }
    capfprtf(stdout, Message::StopTaken);
}

} // namespace

void s_yield()
{
    switch (pollUser()) {
    case UserInput::Escape:
        takeEscape();
        break;
    case UserInput::Other:
        capfprtf(stdout, Message::EscReminder, "Networking");
        break;
    case UserInput::Nothing:
        break;
    }
    // Worked out afresh on each call, because the current slot may have changed and stopDownload()
    // may have set a status without Esc.
    stack::net_user_stop = !obstacleToStop() && stopStatusOf(s_current_slot) != StopStatus::Running;
}

void clearUserAbort()
{
    stack::net_user_abort = false;
}

void stopDownload(StopStatus reason)
{
    if (isSlot(s_download_slot))
        s_slot_table[s_download_slot].stopStatus = reason;
}

StopStatus stopStatusOf(int slot)
{
    return isSlot(slot) ? s_slot_table[slot].stopStatus : StopStatus::Running;
}

bool closedByPeer(int slot)
{
    return isSlot(slot) && s_slot_table[slot].closedByPeer;
}

uint32_t peerAddressOf(int slot)
{
    return isSlot(slot) ? s_slot_table[slot].peer : 0;
}

// The sum can fall, because closing or reconnecting a slot clears its counts.
uint64_t socketByteCount()
{
    uint64_t count = 0;
    for (const SocketSlot& slot : s_slot_table)
        count += slot.bytesRead + slot.bytesWritten;
    return count;
}

int net::socket(int family, int type, int protocol)
{
    if (!networked)
        return fail(tooManyFiles);
    s_init();
    const auto slot =
        std::find_if(s_slot_table.begin(), s_slot_table.end(), [](const SocketSlot& s) { return !s.inUse; });
    // Cleared before the checks, so that after a refusal Esc does not act on the slot of an
    // earlier call.
    s_current_slot = noSlot;
    if (slot == s_slot_table.end() || family != familyInternet || type != typeStream ||
        (protocol != 0 && protocol != protocolTcp))
        return fail(tooManyFiles);
    slot->inUse = true;
    s_current_slot = static_cast<int>(slot - s_slot_table.begin());
    return s_current_slot;
}

int net::connect(int number, const sockaddr_in& address)
{
    SocketSlot* slot = enter(number, "connect", Fatal::Connect);
    if (!slot || !slot->inUse || address.family != familyInternet)
        return fail();
    *slot = {.stackSocket = std::make_unique<stack::Socket>(), .peer = address.address, .inUse = true};
    stack::Socket& socket = *slot->stackSocket;
    // The port comes in network byte order and is turned round here; the address is in host order
    // already.
    if (!stack::tcp_open(socket, takeLocalPort(), address.address, stack::ntohs(address.port)))
        return fail();
    lendSharedBuffer(*slot);

    const ScopedValue abortable(stack::net_abortable, true);
    if (stack::_ip_delay0(socket, stack::SOCKDELAY) != stack::WaitStatus::Ready) {
        reportError(socket);
        // Without a stack socket, s_read() and s_write() fail at once and s_close() has only the
        // slot to reset.
        slot->stackSocket.reset();
        return fail();
    }
    // Esc may have come although the wait ended well. The stack socket is kept here, so that
    // s_close() can still shut the connection.
    if (stack::net_user_abort)
        return fail();
    slot->connected = true;
    return 0;
}

const net::hostent* net::gethostbyname(std::string_view name)
{
    static std::string entryName;
    static hostent entry;

    if (!networked)
        return nullptr;
    s_init();
    const stack::Address address = stack::resolve(name);
    if (address == 0)
        return nullptr;
    // The entry holds only a view of the name, so the static string must be filled before the
    // entry is built on it.
    entryName = name;
    entry = {entryName, address};
    return &entry;
}

int s_read(int number, std::span<char> buffer)
{
    SocketSlot* slot = enter(number, "s_read", Fatal::SocketRead);
    if (!slot || !slot->stackSocket)
        return fail();
    // A stopped slot reads as an ordinary end of data, whereas s_write() treats it as a failure.
    if (slot->stopStatus != StopStatus::Running)
        return 0;
    slot->ioAttempted = true;
    stack::Socket& socket = *slot->stackSocket;
    // A connection that has failed was reported then, however often its reader asks again.
    const bool wasGivenUp = !socket.channel;
    const stack::WaitStatus status = stack::_ip_delay1(socket, stack::SOCKDELAY);
    if (status != stack::WaitStatus::Ready) {
        // An orderly close also returns -1, but without a report; callers tell it from a failure
        // through closedByPeer().
        slot->closedByPeer = status == stack::WaitStatus::Closed;
        if (!slot->closedByPeer && !wasGivenUp)
            reportError(socket);
        return fail();
    }
    const int count = stack::sock_fastread(socket, buffer);
    slot->bytesRead += count;
    return count;
}

int s_write(int number, std::string_view bytes)
{
    SocketSlot* slot = enter(number, "s_write", Fatal::SocketWrite);
    if (!slot || !slot->stackSocket || slot->stopStatus != StopStatus::Running)
        return fail();
    slot->ioAttempted = true;
    stack::Socket& socket = *slot->stackSocket;
    // Noted before the write, so that an error the socket already had is not reported a second
    // time.
    const bool hadFailed = stack::sockerr(socket) != nullptr;
    const int count = stack::sock_write(socket, bytes);
    if (count < 0) {
        if (!hadFailed)
            reportError(socket);
        return fail();
    }
    slot->bytesWritten += count;
    return count;
}

// The reset at the end destroys the stack socket, gives back the shared buffer and makes the
// number free for the next net::socket().
int s_close(int number)
{
    SocketSlot* slot = enter(number, "s_close", Fatal::SocketClose);
    if (!slot)
        return fail();
    // Otherwise a later stopDownload() could stop a new connection that was given the same number.
    if (s_download_slot == number)
        s_download_slot = noSlot;
    if (slot->stackSocket && stack::tcp_tick(*slot->stackSocket)) {
        // Esc must be able to end this wait too, whatever the slot has done so far.
        slot->connected = slot->ioAttempted = true;
        stack::sock_close(*slot->stackSocket);
        if (stack::_ip_delay2(*slot->stackSocket, stack::SOCKDELAY) == stack::WaitStatus::Failed)
            reportError(*slot->stackSocket);
    }
    *slot = {};
    return 0;
}

int HTParseInet(net::sockaddr_in& address, std::string_view text)
{
    if (text.size() > longestHostText)
        return -1;
    // The port is replaced only when a digit follows the colon: "host:8080" gives 8080, while
    // "host:" keeps what the caller put in.
    if (const std::string_view port = afterFirst(text, ':'); !port.empty() && isDigit(port.front()))
        address.port = stack::htons(static_cast<uint16_t>(leadingNumber(port)));
    const net::hostent* host = net::gethostbyname(beforeFirst(text, ':'));
    if (!host)
        return -1;
    address.address = host->address;
    return 0;
}

ConnectResult HTNetConnect(std::string_view url, std::string_view label, uint16_t defaultPort, int& slot)
{
    slot = noSlot;
    const HeapString host = HTParse(url, "", Parse::Host);
    if (host.view().empty())
        return ConnectResult::NoHost;
    net::sockaddr_in address{.port = stack::htons(defaultPort)};
    // Cutting at the last '@' drops the user part even when a password contains one:
    // "user:p@w@host:21" leaves "host:21".
    if (HTParseInet(address, afterLast(host.view(), '@')) != 0)
        return ConnectResult::UnknownHost;

    // Taken only after the lookup, so the two earlier failures have no slot to give back.
    slot = net::socket(net::familyInternet, net::typeStream, net::protocolTcp);
    if (slot == noSlot)
        return ConnectResult::NoConnection;
    const ScopedValue smallBuffer(s_small_buffer, label == "FTPcon");
    if (net::connect(slot, address) != 0) {
        // The caller's variable becomes noSlot while the old number is closed. A close that
        // succeeds leaves the error number of the connect in place.
        s_close(std::exchange(slot, noSlot));
        return ConnectResult::NoConnection;
    }
    return ConnectResult::Connected;
}

int HTNetErrno()
{
    return -errorNumber;
}

std::string_view HTOwnHostName()
{
    static std::string name;
    static bool isFinal = false;

    // The configured name is known only once the stack has started.
    if (!isFinal)
        name = stack::gethostname().substr(0, longestOwnName);
    // A name asked for before the start is fetched again next time; one fetched after it is kept
    // for good.
    isFinal = !s_need_init;
    return name;
}
