// The world outside a fuzzer. These definitions take the place of stack/host_road.cpp and platform/child.cpp,
// so a fuzzer has no code with which to reach the network or to start a program.

#include "base/text.h"
#include "fuzz/harness.h"
#include "platform/child.h"
#include "stack/road.h"

namespace {

std::string_view unserved;
size_t largestPiece = 0;

class ScriptedChannel : public stack::Channel {
public:
    ScriptedChannel() : unread(takeField(unserved, '\f'))
    {
        if (unread.empty())
            failure = stack::Failure::Refused;
    }

    State advance() override { return failure ? State::Failed : state; }

    size_t receive(std::span<char> buffer) override
    {
        const size_t count = unread.copy(buffer.data(), std::min(buffer.size(), largestPiece));
        unread.remove_prefix(count);
        peerFinished = unread.empty();
        return count;
    }

    size_t send(std::string_view bytes) override { return bytes.size(); }
    void close() override { state = State::Closed; }
    void sleep(short, Milliseconds) override {}

private:
    std::string_view unread;
    State state = State::Open;
};

class ScriptedRoad final : public stack::Road {
public:
    void configure(bool) override {}

    std::unique_ptr<stack::Channel> open(uint16_t, stack::Address, uint16_t) override
    {
        return std::make_unique<ScriptedChannel>();
    }

    stack::Address lookUp(const std::string&, int) override { return stack::inet_addr("192.0.2.1"); }
};

} // namespace

void serve(std::string_view texts, size_t pieceSize)
{
    unserved = texts;
    largestPiece = pieceSize;
}

stack::Road& stack::hostRoad()
{
    static ScriptedRoad road;
    return road;
}

ChildResult runSwapped(const std::string&, const std::vector<std::string>&)
{
    return ChildResult::Success;
}

std::string commandInterpreter()
{
    return {};
}

void writeStandardOutput(std::string_view) {}
