#include "app/quorvel.h"
#include "base/messages.h"
#include "platform/child.h"
#include "platform/dos_state.h"

namespace {

constexpr size_t bannerColumn = 5;

/// Puts back an interrupt vector that a child program may have taken over.
class SavedVector {
public:
    explicit SavedVector(uint8_t number) : interrupt(number), handler(getRealModeVector(number)) {}
    ~SavedVector() { setRealModeVector(interrupt, handler); }
    SavedVector(const SavedVector&) = delete;
    SavedVector& operator=(const SavedVector&) = delete;

private:
    uint8_t interrupt;
    FarPointer handler;
};

ChildResult runKeepingVectors(const std::string& program, const std::vector<std::string>& arguments)
{
    const SavedVector divideError(0x00);
    const SavedVector overlayManager(0x3F);
    return runSwapped(program, arguments);
}

} // namespace

void TQuorvel::runShell()
{
    runChild(commandInterpreter(), {}, '\n' + messageText(Message::ShellBanner).substr(bannerColumn) + '\n');
}

void TQuorvel::runChild(const std::string& program, const std::vector<std::string>& arguments,
                        std::string_view banner)
{
    suspend();
    writeStandardOutput(banner);
    const ChildResult childResult = runKeepingVectors(program, arguments);
    resume();

    if (childResult == ChildResult::StartFailed)
        capfprtf(stderr, Message::ChildFailed, program, static_cast<int>(childResult));
    else if (childResult != ChildResult::Success)
        capfprtf(stderr, Message::SwapFailed);
}
