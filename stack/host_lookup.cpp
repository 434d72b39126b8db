/*
 * Resolves a name with c-ares, without blocking for longer than one sleep. The constructor starts
 * the lookup, and lookUpOnHost() then sleeps on the resolver's sockets until the callback has set
 * the answer, the time is up or the user aborts. The resolver reports through watchSocket() which
 * descriptors to wait for. Every failure comes out as address 0.
 */
#include "stack/host_lookup.h"

#include "stack/config.h"
#include "stack/wait.h"

#include <algorithm>
#include <ares.h>
#include <cstring>
#include <netdb.h>
#include <vector>

namespace stack {
namespace {

/// The wait doubles with each round, so these rounds fill the default time-out.
constexpr int firstRetryMilliseconds = 2000;
// The waits are 2 + 4 + 8 + 16 + 32 + 64 = 126 seconds.
constexpr int rounds = 6;

/// One lookup. The resolver is set up anew for each, and so follows a host that changes networks.
class Lookup {
public:
    explicit Lookup(const std::string& name)
    {
        // The callback may run before ares_gethostbyname() returns, for instance when the hosts
        // file has the name. The members are ready by then.
        if (setUp())
            ares_gethostbyname(resolver, name.c_str(), AF_INET, takeAnswer, this);
        else
            answer = 0;
    }
    ~Lookup()
    {
        // Destroying a resolver with a query pending still calls takeAnswer(), so the members must
        // outlive this call.
        if (resolver)
            ares_destroy(resolver);
    }
    // The resolver holds a pointer to this object, which a copy would not change.
    Lookup(const Lookup&) = delete;
    Lookup& operator=(const Lookup&) = delete;

    /// Sleeps on the resolver's sockets, then has it deal with what happened.
    void sleep(Milliseconds timeout)
    {
        // A copy, because ares_process_fd() can call watchSocket(), which changes the list while
        // we go through it.
        std::vector<pollfd> ready = sockets;
        waitForEvents(ready, timeout);
        for (const pollfd& socket : ready) {
            // Errors and hang-ups are passed as readable, so that the resolver reads and finds the
            // failure.
            ares_process_fd(resolver, socket.revents & ~POLLOUT ? socket.fd : ARES_SOCKET_BAD,
                            socket.revents & POLLOUT ? socket.fd : ARES_SOCKET_BAD);
        }
    }

    std::optional<Address> answer;

private:
    bool setUp()
    {
        std::vector<in_addr> servers;
        for (const Address server : config.nameServers)
            servers.push_back({htonl(server)});
        std::vector<std::string> domains = searchDomains();
        std::vector<char*> domainTexts;
        // These pointers lead into the strings of the list above, which must stay unchanged until
        // ares_init_options() has copied them.
        for (std::string& domain : domains)
            domainTexts.push_back(domain.data());

        ares_options options{};
        options.timeout = firstRetryMilliseconds;
        options.tries = rounds;
        options.sock_state_cb = watchSocket;
        options.sock_state_cb_data = this;
        options.servers = servers.data();
        options.nservers = static_cast<int>(servers.size());
        options.domains = domainTexts.data();
        options.ndomains = static_cast<int>(domainTexts.size());
        // A field counts only if its bit is given. Without servers or domains of ours, c-ares
        // takes those of the system.
        const int given = ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES | ARES_OPT_SOCK_STATE_CB |
                          (servers.empty() ? 0 : ARES_OPT_SERVERS) | (domains.empty() ? 0 : ARES_OPT_DOMAINS);
        return ares_init_options(&resolver, &options, given) == ARES_SUCCESS;
    }

    static void watchSocket(void* self, ares_socket_t descriptor, int readable, int writable)
    {
        std::vector<pollfd>& watched = static_cast<Lookup*>(self)->sockets;
        // Removing the old entry first keeps one entry for each descriptor. With neither direction
        // wanted, none is added.
        std::erase_if(watched, [&](const pollfd& socket) { return socket.fd == descriptor; });
        if (const auto events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0)))
            watched.push_back({descriptor, events, 0});
    }

    static void takeAnswer(void* self, int status, int /*timeouts*/, hostent* host)
    {
        in_addr address{};
        // There is no host entry after a failure, so the status is tested first. The zero address
        // still counts as an answer and ends the wait.
        if (status == ARES_SUCCESS && host->h_addrtype == AF_INET && host->h_addr_list[0])
            std::memcpy(&address, host->h_addr_list[0], sizeof address);
        static_cast<Lookup*>(self)->answer = ntohl(address.s_addr);
    }

    ares_channel resolver = nullptr;
    std::vector<pollfd> sockets;
};

} // namespace

Address lookUpOnHost(const std::string& name, int seconds)
{
    Lookup lookup(name);
    const WaitResult result = waitUntil([&] { return lookup.answer.has_value(); },
                                        [&](Milliseconds timeout) { lookup.sleep(timeout); },
                                        secondsFromNow(seconds), net_user_abort);
    return result == WaitResult::Done ? *lookup.answer : 0;
}

} // namespace stack
