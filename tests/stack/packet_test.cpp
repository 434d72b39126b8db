/*
 * Checks both sides of the packet driver interface. The DriverSearch tests put a ScriptedDriver
 * behind an interrupt vector and watch which calls pkt_eth_init, pkt_send and pkt_release make,
 * which handles stay open and what gets printed. The ReceiveBuffers tests use a Wire instead:
 * frames go into ten buffers in conventional memory, pkt_received hands them out in order, and
 * pkt_buf_release frees them. The status bytes of those buffers are read directly to see each
 * step.
 */
#include "platform/packet_receiver.h"
#include "stack/packet.h"
#include "tests/stack/wire.h"
#include "tests/support/desktop.h"

#include <set>

using namespace stack;
using PacketDriver::Class;
using PacketDriver::Function;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A driver on the last interrupt, of any class, that refuses what the test tells it to.
struct ScriptedDriver {
    // The cases below fill these fields by position, so their order matters: {6,
    // {Function::DriverInfo}} is class 6 that refuses DriverInfo.
    uint8_t linkClass = 1;
    std::set<Function> refuses = {};
    // An Ethernet driver is asked for two handles, so 1 here makes the second request fail.
    size_t mostHandles = 2;
    std::set<uint16_t> handles = {};
    int sendCalls = 0;

    // The routine keeps a pointer to this object, which must therefore stay in place for as long
    // as the interrupt can be called.
    void install()
    {
        // A packet driver is known by the text "PKT DRVR" three bytes into its handler.
        constexpr FarPointer handler{0x0E00, 0x10};
        std::copy_n("PKT DRVR", 8, conventionalMemory(handler + 3, 8).begin());
        setRealModeVector(0x61, {0xF000, 0xFFF0}); // Somebody else's.
        setRealModeVector(0x80, handler);
        // The function number comes in AH. Success clears carry and a refusal leaves the flags
        // alone, so carry must be set on entry for a refusal to be seen. The 0x0A in DH is the
        // error number that the messages show.
        placeRoutine(handler, [this](RealModeRegisters& registers) {
            if (perform(static_cast<Function>(highByte(registers.ax)), registers))
                registers.flags &= ~carryFlag;
            else
                registers.dx = 0x0A00;
        });
    }

    bool perform(Function function, RealModeRegisters& registers)
    {
        // Counted before the refusal, so that failed attempts count too.
        sendCalls += function == Function::SendPacket;
        if (refuses.contains(function))
            return false;
        if (function == Function::DriverInfo)
            registers.cx = makeWord(linkClass, 0);
        // Fails for a handle that was not given out or was already released.
        if (function == Function::ReleaseType)
            return handles.erase(registers.bx) == 1;
        if (function == Function::AccessType) {
            if (lowByte(registers.ax) != linkClass || (registers.bx != 127 && registers.bx != 0xFFFF) ||
                handles.size() == mostHandles)
                return false;
            // Gives 40, then 41. The numbers differ as long as no handle is released between two
            // requests.
            registers.ax = static_cast<uint16_t>(40 + handles.size());
            handles.insert(registers.ax);
        }
        return true;
    }
};

using DriverSearch = DesktopTest;

TEST_F(DriverSearch, UsesTheClassThatTheDriverHasAndGivesItsHandlesBack)
{
    // Each driver comes with the link header length and the number of handles to expect. The last
    // two hide their class, which then shows only in which AccessType calls they accept.
    const std::tuple<ScriptedDriver, size_t, size_t> cases[] = {
        {{1}, 14, 2},
        {{6}, 0, 1},
        {{1, {Function::DriverInfo}}, 14, 2},
        {{6, {Function::DriverInfo}}, 0, 1},
    };
    // A copy, so that installing and opening handles can change it.
    for (auto [driver, headerLength, handleCount] : cases) {
        driver.install();
        EXPECT_TRUE(pkt_eth_init());
        EXPECT_EQ(linkHeaderLength(), headerLength);
        EXPECT_EQ(driver.handles.size(), handleCount);
        pkt_release();
        EXPECT_THAT(driver.handles, IsEmpty());
    }
    EXPECT_EQ(messages(), "");
}

TEST_F(DriverSearch, SaysWhyADriverCannotBeUsedAndKeepsNoHandle)
{
    // Nothing is installed yet, so the search runs through the vectors in vain.
    EXPECT_FALSE(pkt_eth_init());
    EXPECT_EQ(newMessages(), "NO PACKET DRIVER FOUND.\n");

    // With mostHandles = 1 the first handle is granted and the second refused; the check for no
    // handles then proves that the first was given back.
    const std::pair<ScriptedDriver, std::string> cases[] = {
        {{3}, "ERROR: only Ethernet or SLIP packet drivers allowed.\n"},
        {{3, {Function::DriverInfo}}, "ERROR initializing packet driver.\n"},
        {{1, {Function::AccessType}}, "ERROR # 0x0A accessing packet driver.\n"},
        {{.mostHandles = 1}, "ERROR # 0x0A accessing packet driver.\n"},
        {{1, {Function::GetAddress}}, "ERROR reading ethernet address.\n"},
    };
    for (auto [driver, message] : cases) {
        driver.install();
        EXPECT_FALSE(pkt_eth_init());
        EXPECT_EQ(newMessages(), message);
        EXPECT_THAT(driver.handles, IsEmpty());
    }
}

TEST_F(DriverSearch, FailedSendsAndReleasesAreSurvived)
{
    ScriptedDriver driver{1, {Function::SendPacket, Function::ReleaseType}};
    driver.install();
    pkt_eth_init();
    EXPECT_EQ(pkt_send(ByteVector(4096)), 1);
    // One pkt_send tries a refusing driver five times before it gives up.
    EXPECT_EQ(driver.sendCalls, 5);
    pkt_release();
    EXPECT_EQ(messages(), "ERROR releasing packet driver for ARP.\nERROR releasing packet driver for IP.\n");

    setenv("QUORVEL_PAUSE_PERCENT", "0", 1);
    // One byte more than the longest frame ends the program, so this runs in a process of its own.
    EXPECT_EXIT(pkt_send(ByteVector(4097)), testing::ExitedWithCode(48), "");
}

class ReceiveBuffers : public testing::Test {
protected:
    ReceiveBuffers()
    {
        pkt_receiver_setup();
        EXPECT_EQ(pkt_eth_init(), ourHardware);
    }

    /// A digit for each buffer, read from where the format puts it.
    static std::string statuses()
    {
        std::string digits;
        // The buffers lie 1602 bytes apart and begin with their status, so that of buffer 3 is at
        // 4806. The tests show 0 for free, 1 for filled and 2 once pkt_received has seen it.
        for (size_t number = 0; number < 10; ++number)
            digits += std::to_string(conventionalMemory(FarPointer{stubSegment, 0} + 1602 * number, 1)[0]);
        return digits;
    }

    static std::vector<ByteVector> takeAll()
    {
        std::vector<ByteVector> frames;
        for (Bytes frame = pkt_received(); !frame.empty(); frame = pkt_received()) {
            // Copied first, because a released buffer may be filled again.
            frames.push_back(copyOf(frame));
            // The release wants the address of the packet, behind the 14 bytes of Ethernet header.
            pkt_buf_release(frame.data() + 14);
        }
        return frames;
    }

    // Members are built before the constructor's body runs, so the driver is there when
    // pkt_eth_init looks for it.
    Wire wire{Class::Ethernet};
};

TEST_F(ReceiveBuffers, AnEleventhFrameIsDroppedUntilABufferIsReleased)
{
    // Number 1 comes last and finds no buffer. Had it been kept, it would be handed out before
    // number 2.
    for (const uint16_t id : {5, 4, 3, 2, 6, 7, 8, 9, 10, 11, 1})
        wire.deliver(ethernetFrame(ipPacket({id})));
    EXPECT_EQ(statuses(), "1111111111");

    const Bytes first = pkt_received();
    EXPECT_EQ(copyOf(first), ethernetFrame(ipPacket({2})));
    // One call marks all ten filled buffers as seen, though it hands out a single frame.
    EXPECT_EQ(statuses(), "2222222222");
    pkt_buf_release(first.data() + 14);
    // Number 2 was the fourth to arrive, hence the fourth digit.
    EXPECT_EQ(statuses(), "2220222222");
    wire.deliver(ethernetFrame(ipPacket({12})));
    EXPECT_EQ(statuses(), "2221222222");

    pkt_buf_wipe();
    EXPECT_THAT(takeAll(), IsEmpty());
}

// The key is the two bytes at offset 4 of the packet, read low byte first: identifier 0x0005 gives
// 0x0500. In an ARP packet those bytes are 6 and 4, so its key 0x0406 falls between 0x0100 and
// 0x0500.
TEST_F(ReceiveBuffers, FramesComeByKeyAndAmongEqualsFromTheHighestBuffer)
{
    const ByteVector arp =
        ethernetFrame(ByteVector{0, 1, 8, 0, 6, 4, 0, 1} + ByteVector(20), ethernetTypeArp);
    const ByteVector key0001 = ethernetFrame(ipPacket({0x0100}));
    const ByteVector key0100 = ethernetFrame(ipPacket({0x0001}));
    // The don't-fragment bit tells this frame from the one before without making it a fragment.
    const ByteVector key0100Later = ethernetFrame(ipPacket({0x0001, 0x4000}));
    const ByteVector key0500 = ethernetFrame(ipPacket({0x0005}));
    for (const ByteVector& frame : {key0500, key0100, arp, key0001, key0100Later})
        wire.deliver(frame);
    EXPECT_THAT(takeAll(), ElementsAre(key0001, key0100Later, key0100, arp, key0500));
}

TEST_F(ReceiveBuffers, OnlyOurFramesOfUpTo1600BytesArriveAndEachWithItsOwnLength)
{
    const ByteVector longest = ethernetFrame(ByteVector(1600 - 14));
    ByteVector forAnother = longest;
    forAnother[5] = 9;
    const ByteVector ipVersion6 = ethernetFrame(ByteVector(40), 0x86DD);
    // In turn: a byte too long, for another station, of another type, and a byte short of a
    // header. The sound frame at the end shows that reception still works.
    for (const ByteVector& frame :
         {longest + ByteVector(1), forAnother, ipVersion6, ByteVector(13, 0xFF), longest})
        wire.deliver(frame);
    EXPECT_THAT(takeAll(), ElementsAre(longest));

    // A 15-byte frame after one of 1600 must not bring along the rest of the longer one.
    wire.deliver(ethernetFrame({0x45}));
    EXPECT_THAT(takeAll(), ElementsAre(ethernetFrame({0x45})));

    pkt_release();
    wire.deliver(longest);
    EXPECT_THAT(takeAll(), IsEmpty());
}

TEST_F(ReceiveBuffers, FragmentsComeAsOneFrameAndHoldNoBuffer)
{
    const ByteVector head(16, 'h'), middle(8, 'm'), tail(6, 't');
    // Offsets count in units of 8 bytes and 0x2000 says that more follows: the tail belongs at 3 *
    // 8 = 24, behind 16 bytes of head and 8 of middle. It comes first, so order of arrival must
    // not matter.
    wire.deliver(ethernetFrame(ipPacket({7, 3}, tail)));
    wire.deliver(ethernetFrame(ipPacket({7, 0x2000}, head)));
    wire.deliver(ethernetFrame(ipPacket({8, 0x8000}, head)));
    EXPECT_THAT(takeAll(), IsEmpty());
    // Waiting fragments are held elsewhere, so they cannot use up the ten buffers.
    EXPECT_EQ(statuses(), "0000000000");

    wire.deliver(ethernetFrame(ipPacket({7, 0x2002}, middle)));
    EXPECT_THAT(takeAll(), ElementsAre(ethernetFrame(ipPacket({7}, head + middle + tail))));
    EXPECT_EQ(statuses(), "0000000000");
}

} // namespace
