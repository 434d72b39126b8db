/*
 * Holds the stack to what a peer can see: each test loads a packet driver by building a Wire, sets
 * our address, and calls _eth_init before any traffic. Packets then go in through the Wire, and
 * the frames that come back out are the evidence. Reading them with sent() empties the wire, so
 * what is read belongs to the latest step.
 */
#include "stack/link.h"
#include "stack/packet_channel.h"
#include "tests/stack/config_text.h"
#include "tests/stack/wire.h"

#include <gmock/gmock.h>

using namespace stack;
using PacketDriver::Class;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

TEST(Link, AnswersASoundPacketButNoDamagedOrForgedOne)
{
    Wire wire(Class::Slip);
    my_ip_addr = ourAddress;
    ASSERT_TRUE(_eth_init());
    const auto answersTo = [&](const ByteVector& packet) {
        wire.deliver(packet);
        pollLink();
        return wire.sent();
    };
    // Type 8 and code 0, with the checksum inside the 30 zero bytes: 32 bytes, an even count as
    // withChecksumAt needs.
    const ByteVector echoRequest = withChecksumAt(2, word(0x0800) + ByteVector(30));
    const ByteVector ping = ipPacket({}, echoRequest);
    // Shows that a sound ping is answered, without which the silence below would prove nothing.
    EXPECT_THAT(answersTo(ping), SizeIs(1));

    // The rest of the whole packet still lies in the buffer behind each of these.
    for (size_t size = ping.size() - 1; size > 0; --size)
        EXPECT_THAT(answersTo(copyOf(Bytes(ping).first(size))), IsEmpty()) << size;
    // The header checksum is right for each source, so the address alone must cause the refusal.
    for (const Address source : {ourAddress, 0x7F000001u, 0u})
        EXPECT_THAT(answersTo(ipPacket({.source = source}, echoRequest)), IsEmpty()) << source;
    // A UDP-Lite header whose third word says how much the checksum covers: 32767 bytes of a
    // datagram that has 16.
    const ByteVector coversTooMuch = word(1) + word(2) + word(0x7FFF) + word(1) + ByteVector(8);
    // A coverage of 0 means the whole datagram, and the checksum 1 does not fit it.
    const ByteVector coversAll = word(1) + word(2) + word(0) + word(1) + ByteVector(8);
    for (const ByteVector& datagram : {coversTooMuch, coversAll})
        EXPECT_THAT(answersTo(ipPacket({.protocol = IPPROTO_UDPLITE}, datagram)), IsEmpty());
    EXPECT_THAT(answersTo(ping), SizeIs(1));
}

TEST(Link, SurvivesAPeerWhoseWindowOpensByTwoBytes)
{
    Wire wire(Class::Slip);
    my_ip_addr = ourAddress;
    ASSERT_TRUE(_eth_init());
    const auto channel = openPacketChannel(1099, peerAddress, 80);
    // The sequence number lies 4 bytes into the TCP header, behind 20 bytes of IP; SLIP adds no
    // link header. The SYN itself takes one number.
    const uint32_t firstByte = read32(wire.sent().at(0), 24) + 1;
    const auto acknowledge = [&](bool withSyn, uint16_t window) {
        const ByteVector segment = word(80) + word(1099) + longWord(withSyn ? 0 : 1) + longWord(firstByte) +
                                   word(withSyn ? 0x5012 : 0x5010) + word(window) + longWord(0);
        // This goes in front for the checksum alone: 12 bytes plus offset 16 in the TCP header
        // give the 28 below, and subspan(12) cuts it off again.
        const ByteVector pseudoHeader = longWord(peerAddress) + longWord(ourAddress) + word(6) + word(20);
        const ByteVector checked = withChecksumAt(28, pseudoHeader + segment);
        wire.deliver(ipPacket({.protocol = IPPROTO_TCP}, copyOf(Bytes(checked).subspan(12))));
    };

    acknowledge(true, 0);
    EXPECT_EQ(channel->send("a request"), 9);
    // The acknowledged number never moves, so the nine bytes stay outstanding while the window
    // grows from 0 to 2 to 1000.
    acknowledge(false, 2);
    EXPECT_EQ(channel->send("and more"), 0);
    acknowledge(false, 1000);
    EXPECT_EQ(channel->send("and more"), 8);
}

TEST(Link, TakesTheNarrowestRouteAndPadsItsFrames)
{
    Wire wire(Class::Ethernet);
    readConfigText("MY_IP=10.0.0.2\nNETMASK=255.255.255.0\nGATEWAY=10.0.0.7,172.16.0.0,255.240.0.0\n"
                   "GATEWAY=10.0.0.8,172.16.5.0\n");
    ASSERT_TRUE(_eth_init());
    // Drops what starting up may have sent, as the cases below count frames.
    wire.sent();
    for (const char* address : {"10.0.1.1", "10.0.0.2", "127.0.0.1", "0.0.0.0"})
        EXPECT_STREQ(openPacketChannel(1099, stack::inet_addr(address), 80)->failure, "No route to host");

    // Adds a default route; the two earlier gateways stay in force.
    readConfigText("GATEWAY=10.0.0.1\n");
    const std::pair<const char*, const char*> cases[] = {{"10.0.0.99", "10.0.0.99"},
                                                         {"10.0.1.1", "10.0.0.1"},
                                                         {"172.17.0.1", "10.0.0.7"},
                                                         {"172.16.5.1", "10.0.0.8"}};
    for (const auto& [destination, nextHop] : cases) {
        // 14 bytes of Ethernet header and 24 of ARP come before the address asked for.
        constexpr size_t wantedByArp = 38;
        const auto channel = openPacketChannel(1099, stack::inet_addr(destination), 80);
        const std::vector<ByteVector> frames = wire.sent();
        // An ARP request takes 14 + 28 = 42 bytes, so 18 bytes of padding bring it to 60.
        ASSERT_THAT(frames, testing::ElementsAre(SizeIs(60)));
        EXPECT_EQ(inet_ntoa(read32(frames[0], wantedByArp)), nextHop);
    }
}

} // namespace
