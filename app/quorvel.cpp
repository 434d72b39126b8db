#include "app/quorvel.h"

#include "app/gadgets.h"
#include "base/fatal.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/messages_window.h"
#include "base/run_state.h"
#include "base/settings.h"
#include "base/temp_name.h"
#include "platform/directories.h"
#include "render/document/htext.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int messageRows = 6;
constexpr size_t messageBytes = 4096;
constexpr int clockWidth = 9;
constexpr int counterWidth = 13;

bool lowTextMode()
{
    return !(TScreen::screenMode & smFont8x8);
}

/// Applies the switches with one of these letters; all of them when there is no letter.
void applySwitches(TQuorvel::Arguments arguments, StartOptions& options, std::string_view letters = {})
{
    for (char* argument : arguments)
        if (isSwitch(argument) && (letters.empty() || letters.find(switchLetter(argument)) != letters.npos))
            applySwitch(argument, options);
}

/// What a refused start asks of the user.
constexpr std::string_view refusalAdvice =
    "Set tempdir (or /T) to a directory of your own that can be written to and locked; without it, a private"
    " directory under $TMPDIR or /tmp serves.";

/// Reports with the whole text, which names paths.
void alertWhole(const std::string& text)
{
    HTAlert(text, text.size());
}

/// The directory that is held from here on as the tempdir, which then names its path; nothing when there is
/// none.
std::optional<HeldDirectory> chooseTemporaryDirectory()
{
    std::string why;
    if (tempdir) {
        std::ranges::replace(*tempdir, '\\', '/');
        tempdir = hostPath(*tempdir);
        DirectoryChoice given = holdDirectory(*tempdir);
        if (given.place) {
            tempdir = given.place->path;
            return std::move(given.place);
        }
        why = std::move(given.failure);
    }
    DirectoryChoice choice = privateTemporaryDirectory();
    const TextSetting unusable =
        std::exchange(tempdir, choice.place ? TextSetting(choice.place->path) : TextSetting());
    if (unusable)
        alertWhole("The tempdir " + *unusable + " is unusable (" + why + ")" +
                   (tempdir ? "; the private directory " + *tempdir + " serves instead."
                            : ", and there is no other: " + choice.failure + '.'));
    else if (!tempdir)
        alertWhole("There is no private temporary directory: " + choice.failure + '.');
    return std::move(choice.place);
}

/// Counts this copy in the directory, and clears it of stale files when alone. The clean-up, and every
/// temporary file after it, go through the directory that was counted in, never through its path again.
void claimTemporaryDirectory(std::optional<HeldDirectory> directory)
{
    const auto clear = [&] { removeStaleTemporaryFiles(*directory); };
    const CopyCount copies = directory ? countInstances(*directory, clear) : CopyCount{};
    if (copies.count == InstanceCount::Unknown) {
        capfprtf(stderr, Message::StartRefused);
        if (tempdir)
            alertWhole("The copies of Quorvel that use " + *tempdir +
                       " cannot be counted: " + copies.failure + '.');
        alertWhole(std::string(refusalAdvice));
        breakout("TQuorvel::TQuorvel", Fatal::StartRefused);
    }
    if (copies.count == InstanceCount::Several)
        capfprtf(stderr, Message::AnotherCopy);
    holdTemporaryDirectory(std::move(*directory));
}

void nameTheProduct()
{
    constexpr size_t nameColumn = 1, nameWidth = 4;
    constexpr size_t versionColumn = 6, versionWidth = 15;
    const std::string product = messageText(Message::Product);
    agentName = product.substr(nameColumn, nameWidth);
    agentVersion = product.substr(versionColumn, versionWidth);
}

/// The grow mode keeps the gadget in its corner when the screen changes its size.
template <class Gadget>
Gadget* insertGadget(TProgram& program, const TRect& bounds, uint8_t growMode = gfGrowAll)
{
    auto gadget = std::make_unique<Gadget>(bounds);
    gadget->growMode = growMode;
    return program.insert(program.validView(std::move(gadget)));
}

} // namespace

TQuorvel::TQuorvel(Arguments arguments) : TApplication({initStatusLine, initMenuBar, initDeskTop})
{
    theApp = this;
    setTextMode(TextMode::Low);

    // /B and /U decide which views there are, and /P where the file is. In the end every switch overrides it.
    StartOptions start;
    applySwitches(arguments, start, "BU");
    insertMessagesWindow();
    insertGadgets();
    applySwitches(arguments, start, "P");
    readConfig(start);
    ck_session = std::time(nullptr);
    applySwitches(arguments, start);
    setTextMode(start.textMode);
    loadHome = start.loadHome;

    claimTemporaryDirectory(chooseTemporaryDirectory());
    nameTheProduct();
}

TQuorvel::~TQuorvel()
{
    ++busyCount; // For good: no document may go behind the shut-down's back.
    capfprtf(stdout, Message::ShuttingDown);

    // The windows' views and histories lock documents.
    deskTop->forEach([](TView& view) {
        if (&view != messagesWindow && dynamic_cast<TWindow*>(&view))
            deskTop->destroy(&view);
    });
    freeAllDocuments();
    theApp = nullptr;
}

void TQuorvel::insertMessagesWindow()
{
    TRect bounds = deskTop->getExtent();
    bounds.a.y = bounds.b.y - messageRows;
    deskTop->emplace<TCapture>(bounds, "Messages", messageBytes);
    if (optB)
        hideMessages();
}

void TQuorvel::insertGadgets()
{
    const auto counter = [&](int placeFromRight) {
        const int right = size.x - placeFromRight * counterWidth;
        return TRect(right - counterWidth, size.y - 1, right, size.y);
    };
    if (!optB) {
        clockView =
            insertGadget<TClockView>(*this, {size.x - clockWidth, 0, size.x, 1}, gfGrowLoX | gfGrowHiX);
        heapView = insertGadget<THeapView>(*this, counter(0));
        diskView = insertGadget<TDiskView>(*this, counter(1));
    }
    if (!optB || optU)
        sockView = insertGadget<TSockView>(*this, counter(2));
}

void TQuorvel::setTextMode(TextMode mode)
{
    if ((mode == TextMode::Low) != lowTextMode())
        toggleTextMode();
}

void TQuorvel::toggleTextMode()
{
    setScreenMode(lowTextMode() ? TScreen::startupMode | smFont8x8 : TScreen::startupMode & ~smFont8x8);
}

void TQuorvel::outOfMemory()
{
    capfprtf(stderr, Message::OutOfMemory);
    breakout("TQuorvel::outOfMemory", Fatal::OutOfMemory);
}
