#include "WWW/hooks.h"
#include "base/catalogue.h"
#include "base/settings.h"
#include "base/text.h"
#include "net/socket.h"
#include "net/transfer.h"
#include "platform/keys.h"
#include "platform/packet_receiver.h"
#include "stack/packet.h"
#include "stack/stack.h"
#include "tests/support/desktop.h"

#include <fcntl.h>
#include <future>
#include <netinet/tcp.h>
#include <sched.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

constexpr uint16_t serverPort = 80;
constexpr const char* serverUrl = "http://10.0.0.1/";

void enterPrivateNetwork()
{
    const std::string user = formatted("0 %u 1", geteuid());
    ASSERT_EQ(unshare(CLONE_NEWUSER | CLONE_NEWNET), 0);
    ASSERT_TRUE(File(open("/proc/self/uid_map", O_WRONLY)).writeAll(user));
}

/// No two neighbouring pieces are alike, so bytes that are lost, doubled or out of order show.
std::string patterned(size_t size)
{
    std::string bytes;
    for (int number = 0; bytes.size() < size; ++number)
        bytes += std::to_string(number) + ' ';
    return bytes.substr(0, size);
}

/// A network of its own with a server at 10.0.0.1, which the test plays. Nothing answers at 10.0.0.9.
class SocketTest : public DesktopTest {
protected:
    void start(std::string_view road, const std::string& settings = "")
    {
        ASSERT_NO_FATAL_FAILURE(enterPrivateNetwork());
        const std::string commands =
            formatted("PATH=$PATH:/usr/sbin; ip link set lo up && ip tuntap add wire mode %s && "
                      "ip address add 10.0.0.1/24 dev wire && ip link set wire up",
                      road == "tap" ? "tap" : "tun");
        ASSERT_EQ(std::system(commands.c_str()), 0);
        if (road != "host")
            setenv("QUORVEL_PKTDRV", "wire", 1);
        scratch.write("QUORVEL.CFG", "MY_IP=10.0.0.2\n" + settings);
        progdir = scratch.path();

        listener = File(socket(AF_INET, SOCK_STREAM, 0));
        const sockaddr_in address{AF_INET, stack::htons(serverPort), {}, {}};
        ASSERT_EQ(bind(listener.descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  0);
        ASSERT_EQ(listen(listener.descriptor(), 32), 0);
    }

    /// The server's end of a new connection on `slot`.
    File connect(std::string_view url = serverUrl)
    {
        if (HTNetConnect(url, "HTTP", serverPort, slot) != ConnectResult::Connected) {
            ADD_FAILURE() << messages();
            return {};
        }
        socklen_t size = sizeof client;
        return File(accept(listener.descriptor(), reinterpret_cast<sockaddr*>(&client), &size));
    }

    std::string readToEnd()
    {
        std::string bytes;
        char buffer[5000];
        for (int count; (count = s_read(slot, buffer)) > 0;)
            bytes.append(buffer, count);
        return bytes;
    }

    static void reset(File peer)
    {
        const linger atOnce{1, 0};
        setsockopt(peer.descriptor(), SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
    }

    static std::string text(Message number)
    {
        char buffer[messageBufferSize];
        getMessage(number, buffer);
        return buffer;
    }

    void escapeWhenWaiting()
    {
        screen.whenIdle();
        screen.press(kbEsc);
    }

    File listener;
    sockaddr_in client{};
    int slot = noSlot;
    char piece[100];
};

class OnEveryRoad : public SocketTest, public testing::WithParamInterface<std::string> {};

INSTANTIATE_TEST_SUITE_P(Socket, OnEveryRoad, testing::Values("host", "tap", "tun"),
                         [](const auto& road) { return road.param; });

TEST_P(OnEveryRoad, CarriesLongDataBothWaysInSegmentsOfTheConfiguredSize)
{
    start(GetParam(), "MSS=200\n");
    const std::string data = patterned(700'000);
    File peer = connect();
    int segment = 0;
    socklen_t size = sizeof segment;
    getsockopt(peer.descriptor(), IPPROTO_TCP, TCP_MAXSEG, &segment, &size);
    EXPECT_THAT(segment, testing::AllOf(testing::Gt(150), testing::Le(200)));
    EXPECT_EQ(stack::my_ip_addr, ntohl(client.sin_addr.s_addr));

    const auto echo = std::async([&] {
        std::string received(data.size(), 0);
        peer.read(received);
        peer.writeAll(received);
        peer.close();
    });
    EXPECT_EQ(s_write(slot, data), data.size());
    EXPECT_TRUE(readToEnd() == data);
    EXPECT_TRUE(closedByPeer(slot));
    EXPECT_EQ(socketByteCount(), 2 * data.size());
    EXPECT_EQ(s_close(slot), 0);
    EXPECT_EQ(socketByteCount(), 0);
    EXPECT_EQ(messages(), "");
}

TEST_P(OnEveryRoad, ClosesInOrderWithoutWaitingForThePeerToDoSo)
{
    start(GetParam());
    File peer = connect();
    s_write(slot, "QUIT");
    s_close(slot);
    EXPECT_EQ(peer.read(piece), 4);
    EXPECT_EQ(messages(), "");
}

TEST_P(OnEveryRoad, DeliversWhatCameBeforeAResetEvenAfterAFailedWrite)
{
    start(GetParam());
    File peer = connect();
    peer.writeAll("last words");
    reset(std::move(peer));
    while (s_write(slot, "request") > 0) {
    }
    EXPECT_THAT(newMessages(), HasSubstr("Host reset connection"));
    EXPECT_EQ(readToEnd(), "last words");
    EXPECT_FALSE(closedByPeer(slot));
}

TEST_P(OnEveryRoad, ReportsARefusalAndEachTimeOutAndFreesTheSlot)
{
    start(GetParam(), "SOCKDELAY=1\nDATATIMEOUT=1\n");
    const std::pair<const char*, const char*> cases[] = {{"http://10.0.0.1:81/", "Host refused connection"},
                                                         {"http://10.0.0.9/", "Open timed out"}};
    for (const auto& [url, error] : cases) {
        EXPECT_EQ(HTNetConnect(url, "HTTP", serverPort, slot), ConnectResult::NoConnection);
        EXPECT_THAT(newMessages(), HasSubstr(error));
        EXPECT_EQ(HTNetErrno(), -6);
    }

    const File silent = connect();
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(s_read(slot, piece), -1);
    EXPECT_THAT(newMessages(), HasSubstr("Connection timed out"));
    EXPECT_FALSE(closedByPeer(slot));

    const File deaf = connect();
    EXPECT_EQ(s_write(slot, std::string(50'000'000, 'x')), -1);
    EXPECT_THAT(newMessages(), HasSubstr("Connection timed out"));
}

TEST_P(OnEveryRoad, EscStopsAnOpenAndEveryLaterOneUntilItIsForgotten)
{
    start(GetParam(), "SOCKDELAY=1000\n");
    escapeWhenWaiting();
    EXPECT_EQ(HTNetConnect("http://10.0.0.9/", "HTTP", serverPort, slot), ConnectResult::NoConnection);
    EXPECT_THAT(newMessages(),
                testing::AllOf(HasSubstr(text(Message::StopTaken)), HasSubstr("Open timed out")));

    EXPECT_EQ(HTNetConnect(serverUrl, "HTTP", serverPort, slot), ConnectResult::NoConnection);
    EXPECT_EQ(net::gethostbyname("localhost"), nullptr);
    clearUserAbort();
    EXPECT_TRUE(connect());
}

TEST_P(OnEveryRoad, EscStopsAReadAndABlockedWriteButNotTheNextConnection)
{
    start(GetParam(), "SOCKDELAY=1000\nDATATIMEOUT=1000\n");
    const File silent = connect();
    escapeWhenWaiting();
    EXPECT_EQ(s_read(slot, piece), -1);
    EXPECT_THAT(newMessages(), HasSubstr("User Escaped"));
    EXPECT_EQ(stopStatusOf(slot), StopStatus::ByUser);
    EXPECT_EQ(s_read(slot, piece), 0);
    EXPECT_EQ(s_write(slot, "x"), -1);
    s_close(slot);

    const File deaf = connect();
    EXPECT_EQ(s_write(slot, "x"), 1);
    escapeWhenWaiting();
    EXPECT_EQ(s_write(slot, std::string(50'000'000, 'x')), -1);
    EXPECT_THAT(newMessages(), HasSubstr("User Escaped"));
}

TEST_P(OnEveryRoad, AnEndlessStreamEndsByEscOrByDiscarding)
{
    start(GetParam());
    for (const bool byEsc : {true, false}) {
        const File peer = connect();
        const auto flood = std::async([&] {
            const std::string block(65536, 'x');
            while (send(peer.descriptor(), block.data(), block.size(), MSG_NOSIGNAL) > 0) {
            }
        });
        EXPECT_GT(s_read(slot, piece), 0);
        s_download_slot = slot;
        if (byEsc)
            screen.press(kbEsc);
        else
            stopDownload(StopStatus::Discarding);
        while (s_read(slot, piece) > 0) {
        }
        EXPECT_EQ(stopStatusOf(slot), byEsc ? StopStatus::ByUser : StopStatus::Discarding);
        s_close(slot);
        EXPECT_EQ(s_download_slot, noSlot);
    }
}

TEST_F(SocketTest, ADownloadIsWholeThoughTheDriverFindsAllBuffersTaken)
{
    start("tap");
    const std::string data = patterned(20'000'000);
    File peer = connect();
    const auto server = std::async([&] {
        peer.writeAll(data);
        shutdown(peer.descriptor(), SHUT_WR);
    });

    std::string received;
    char buffer[16384];
    for (int count, reads = 0; (count = s_read(slot, buffer)) > 0;) {
        received.append(buffer, count);
        // Frames keep coming while the program is busy elsewhere.
        if (++reads % 300 == 0)
            takePacketInterrupts(packetBufferCount + 2);
    }
    EXPECT_TRUE(received == data);

    tcp_info statistics{};
    socklen_t size = sizeof statistics;
    getsockopt(peer.descriptor(), IPPROTO_TCP, TCP_INFO, &statistics, &size);
    EXPECT_GT(statistics.tcpi_total_retrans, 0);
}

TEST_F(SocketTest, LocalPortsCountUpOnThePacketRoadAndStartAgain)
{
    start("tun");
    for (const int port : {1099, 1100}) {
        reset(connect());
        EXPECT_EQ(stack::ntohs(client.sin_port), port);
        s_close(slot);
    }
    for (int port = 1101; port <= 5999; ++port)
        HTNetConnect("http://127.0.0.1/", "HTTP", serverPort, slot);
    connect();
    EXPECT_EQ(stack::ntohs(client.sin_port), 1099);
}

TEST_F(SocketTest, TheDriverIsReleasedAtExit)
{
    start("tap");
    const auto connectAndExit = [this] {
        // Only a driver whose handles have come back accepts the same types again.
        std::atexit([] { _exit(stack::pkt_eth_init() ? 0 : 1); });
        const File peer = connect();
        std::exit(2);
    };
    EXPECT_EXIT(connectAndExit(), testing::ExitedWithCode(0), "");
}

TEST_F(SocketTest, TwoConnectionsNeverShareTheReceiveBuffer)
{
    start("host");
    dnldbufs = 0;
    s_bufalloc();
    connect().writeAll("first");
    const int first = slot;
    EXPECT_EQ(s_read(first, {piece, 1}), 1);
    connect().writeAll("SECOND");
    EXPECT_EQ(readToEnd(), "SECOND");
    slot = first;
    EXPECT_EQ(readToEnd(), "irst");
}

TEST_F(SocketTest, EscIsRefusedUntilThereIsATransferToStop)
{
    start("host");
    const auto answerTo = [this](uint16_t key) {
        screen.press(key);
        s_yield();
        return newMessages();
    };
    EXPECT_THAT(answerTo(kbEsc), HasSubstr("socket in process"));
    s_close(net::socket(net::familyInternet, net::typeStream, 0));
    EXPECT_THAT(answerTo(kbEsc), HasSubstr("socket open"));
    const File peer = connect();
    EXPECT_THAT(answerTo(kbEsc), HasSubstr("I/O has occurred"));
    EXPECT_EQ(s_write(slot, "x"), 1);
    EXPECT_THAT(answerTo(kbEnter), HasSubstr("Networking"));
    EXPECT_EQ(stopStatusOf(slot), StopStatus::Running);
    EXPECT_EQ(answerTo(kbEsc), text(Message::StopTaken));
    EXPECT_EQ(stopStatusOf(slot), StopStatus::ByUser);
}

TEST_F(SocketTest, FindsTheHostAndPortOfAnAddress)
{
    start("host", "HOSTNAME=pc.example.test\n");
    EXPECT_NE(HTOwnHostName(), "pc.example.test");
    for (const char* url : {"http://me:p@ss:81@10.0.0.1/", "http://10.0.0.1:www/", "ftp://localhost:80/"})
        EXPECT_TRUE(connect(url)) << url;
    EXPECT_EQ(HTOwnHostName(), "pc.example.test");
    EXPECT_EQ(HTNetConnect("http:///", "HTTP", serverPort, slot), ConnectResult::NoHost);
    for (const std::string& host : {std::string("nowhere.test"), std::string(256, 'h'), std::string("me@")})
        EXPECT_EQ(HTNetConnect("http://" + host + "/", "HTTP", serverPort, slot), ConnectResult::UnknownHost);
}

TEST_F(SocketTest, HasSixteenSlotsForTcpOnly)
{
    start("host");
    EXPECT_EQ(net::socket(net::familyInternet, SOCK_DGRAM, 0), -1);
    for (int number = 0; number < 16; ++number)
        EXPECT_EQ(net::socket(net::familyInternet, net::typeStream, net::protocolTcp), number);
    EXPECT_EQ(HTNetConnect(serverUrl, "HTTP", serverPort, slot), ConnectResult::NoConnection);
    EXPECT_EQ(HTNetErrno(), -17);
    s_close(7);
    connect();
    EXPECT_EQ(slot, 7);

    setenv("QUORVEL_PAUSE_PERCENT", "0", 1);
    EXPECT_EXIT(s_read(16, piece), testing::ExitedWithCode(33), "");
}

TEST_F(SocketTest, WithNetworkingOffTheStackNeverStarts)
{
    start("host", "PRINT=started\n");
    networked = 0;
    EXPECT_EQ(net::socket(net::familyInternet, net::typeStream, 0), -1);
    EXPECT_EQ(HTNetErrno(), -17);
    EXPECT_EQ(net::gethostbyname("10.0.0.1"), nullptr);
    EXPECT_EQ(s_close(noSlot), -1);
    EXPECT_EQ(HTNetErrno(), -6);
    EXPECT_EQ(messages(), "");
}

} // namespace
