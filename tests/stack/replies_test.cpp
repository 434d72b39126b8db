/*
 * Feeds handmade replies to the DHCP and DNS readers. Both kinds start from the request that our
 * own code makes, so identifiers and questions match from the outset. The refusal cases then spoil
 * one thing at a time, and the reader must give back nothing for them.
 */
#include "stack/dhcp_message.h"
#include "stack/dns.h"
#include "tests/stack/wire.h"

#include <gmock/gmock.h>

using namespace stack;

namespace {

// Works on its own copy, and throws when the offset lies outside the message.
ByteVector changed(ByteVector bytes, size_t offset, uint8_t value)
{
    bytes.at(offset) = value;
    return bytes;
}

constexpr DhcpTransaction transaction{0x11223344, ourHardware};

ByteVector dhcpReply(const ByteVector& options)
{
    // Operation 2 makes the request a reply. Cutting at 240 drops the request's options but keeps
    // the 236 fixed bytes and the 4-byte cookie.
    ByteVector reply = changed(makeDhcpRequest(transaction, nullptr), 0, 2);
    reply.resize(240);
    write32(reply, 16, ourAddress);
    return reply + options;
}

TEST(DhcpReply, GivesTheSettingsButNoNameThatCouldBreakACommand)
{
    const auto reply = readDhcpReply(
        dhcpReply({53, 1,   5,    0,   0,  1, 4, 255, 255, 0, 0,  3, 8, 10, 0,  0,   1,   10,  0,
                   0,  9,   6,    9,   0,  0, 0, 7,   0,   0, 0,  8, 9, 12, 3,  'p', 'c', 0,   15,
                   3,  'a', '\n', 'b', 51, 4, 0, 0,   1,   0, 54, 2, 1, 1,  99, 1,   0,   255, 1}),
        transaction);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->type, DhcpType::Ack);
    EXPECT_EQ(reply->address, ourAddress);
    EXPECT_EQ(reply->netmask, 0xFFFF0000);
    // Option 3 lists two routers, and the first one counts.
    EXPECT_EQ(reply->gateway, peerAddress);
    // Option 6 has 9 bytes: two whole addresses, and one byte over that is ignored.
    EXPECT_THAT(reply->nameServers, testing::ElementsAre(7, 8));
    // The zero at the end of the sent name is cut off.
    EXPECT_EQ(reply->hostName, "pc");
    // A line break inside makes the whole name unusable, not just that character.
    EXPECT_EQ(reply->domain, "");
    EXPECT_EQ(reply->leaseSeconds, 256);
    // Option 54 has 2 bytes where an address takes 4, so it is passed over. The lone 1 behind the
    // end mark 255 is not read, or it would count as an option without a length.
    EXPECT_EQ(reply->server, 0);
}

TEST(DhcpReply, CountsOnlyWhenSoundAndOurs)
{
    const ByteVector bootp = dhcpReply({});
    EXPECT_EQ(readDhcpReply(bootp, transaction).value().type, DhcpType::BootpReply);

    // Offset 7 is the last byte of the transaction number, 33 the last of the hardware address,
    // and 16 the first of the offered address.
    const std::pair<const char*, ByteVector> cases[] = {
        {"a request", changed(bootp, 0, 1)},
        {"another transaction", changed(bootp, 7, 0)},
        {"another client", changed(bootp, 33, 9)},
        {"a loopback address", changed(bootp, 16, 127)},
        {"a multicast address", changed(bootp, 16, 224)},
        {"too short", copyOf(Bytes(bootp).first(239))},
        {"an option without a length", dhcpReply({1})},
        {"an option past the end", dhcpReply({1, 4, 255, 255, 255})},
    };
    for (const auto& [what, message] : cases)
        EXPECT_FALSE(readDhcpReply(message, transaction)) << what;
}

TEST(DnsReply, CountsOnlyWhenSoundAndAnAnswerToOurQuestion)
{
    const ByteVector query = makeDnsQuery("www.test", 0x1234);
    // 0x81 marks a response; the answer count stays 0.
    const ByteVector empty = changed(query, 2, 0x81);
    // 0xC00C points back to offset 12, where the question's name starts. Type, class, lifetime,
    // length and address follow.
    const ByteVector record =
        word(0xC00C) + word(1) + word(1) + longWord(60) + word(4) + longWord(peerAddress);
    const ByteVector found = changed(empty, 7, 1) + record;

    // Offset 13 is the first letter of the name, behind its length byte. In the last case the
    // record's name, at offset 26, becomes a pointer to 26, which a careless reader would follow
    // for ever.
    const std::tuple<const char*, ByteVector, std::optional<DnsAnswer>> cases[] = {
        {"found", found, DnsAnswer{peerAddress}},
        {"in capitals", changed(found, 13, 'W'), DnsAnswer{peerAddress}},
        {"no address", empty, DnsAnswer{}},
        {"no such name", changed(empty, 3, 3), DnsAnswer{}},
        {"refused", changed(empty, 3, 5), DnsAnswer{.serverFailed = true}},
        {"a query", changed(found, 2, 1), std::nullopt},
        {"another identifier", changed(found, 1, 0x35), std::nullopt},
        {"another name", changed(found, 13, 'x'), std::nullopt},
        {"a name that points at itself", changed(found, query.size() + 1, query.size()), std::nullopt},
    };
    for (const auto& [what, reply, answer] : cases)
        EXPECT_EQ(readDnsReply(reply, query), answer) << what;
    // Each cut reply still announces one answer once its count is there, but does not hold it
    // whole.
    for (size_t size = 0; size < found.size(); ++size)
        EXPECT_FALSE(readDnsReply(copyOf(Bytes(found).first(size)), query)) << size;
}

} // namespace
