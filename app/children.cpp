/*
 * Runs the command interpreter or a viewer as a child program and comes back. Both callers suspend
 * first, which saves two interrupt vectors, and then hand the child's result to resumeAfterChild,
 * which restores the vectors, resumes and reports a failure.
 */
#include "app/quorvel.h"
#include "base/messages.h"

namespace {

constexpr size_t bannerColumn = 5;

// The interrupts whose vectors a child program may leave changed.
constexpr uint8_t divideError = 0x00;
constexpr uint8_t overlayManager = 0x3F;

} // namespace

void TQuorvel::runShell()
{
    suspendForChild();
    writeStandardOutput('\n' + messageText(Message::ShellBanner).substr(bannerColumn) + '\n');
    const std::string comspec = commandInterpreter();
    // The child runs while the arguments are evaluated, thus after the suspension and before
    // resumeAfterChild puts anything back.
    resumeAfterChild(comspec, runSwapped(comspec));
}

void TQuorvel::runViewer(const std::string& file)
{
    const std::string viewer = "RURURER";
    suspendForChild();
    resumeAfterChild(viewer, runSwapped(viewer, {file}));
}

void TQuorvel::suspendForChild()
{
    suspend();
    savedVector00 = getRealModeVector(divideError);
    savedVector3F = getRealModeVector(overlayManager);
}

void TQuorvel::resumeAfterChild(const std::string& program, ChildResult childResult)
{
    setRealModeVector(overlayManager, savedVector3F);
    setRealModeVector(divideError, savedVector00);
    resume();

    if (childResult == ChildResult::StartFailed)
        capfprtf(stderr, Message::ChildFailed, program, static_cast<int>(childResult));
    else if (childResult != ChildResult::Success)
        capfprtf(stderr, Message::SwapFailed);
}
