#include "fuzz/harness.h"

#include "app/quorvel.h"
#include "base/memory.h"
#include "base/messages_window.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/settings.h"
#include "base/text.h"
#include "platform/directories.h"
#include "platform/keys.h"
#include "render/window/url_window.h"
#include "tests/support/memory_terminal.h"
#include "ui/memory.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::string_view errorPage = "ERROR.HTM";

/// libFuzzer shares the process, and is bound neither to the directory nor to the size of a block.
thread_local bool inBrowser = false;
int64_t allocationsUntilShortage = 0;

/// Types whenever the program would sleep. The round of answers gets out of any dialog in the end.
class User : public MemoryTerminal {
public:
    void startOver()
    {
        turn = 0;
        keys = {};
    }

    int inputDescriptor() override
    {
        constexpr std::string_view answers[] = {"u\r", "\r", "y\xE9&\t\r", "\033"};
        if (keys.empty())
            keys = answers[turn++ % std::size(answers)];
        return -1;
    }

    std::optional<TerminalInput> read() override
    {
        if (keys.empty())
            return std::nullopt;
        const char c = keys.front();
        keys.remove_prefix(1);
        const uint16_t code = c == '\r' ? kbEnter : c == '\t' ? kbTab : c == '\033' ? kbEsc : characterKey(c);
        return KeyInput{code, false};
    }

private:
    size_t turn = 0;
    std::string_view keys;
};

// Never destroyed, since a fatal stop exits from the middle of them.
User* user = nullptr;
TQuorvel* application = nullptr;

void start()
{
    setenv("QUORVEL_PAUSE_PERCENT", "0", 1);
    unsetenv("QUORVEL_PKTDRV");
    for (const char* name : {"HOME", "SSL_CERT_FILE", "SSL_CERT_DIR"})
        setenv(name, scratch().path().c_str(), 1);
    progdir = tempdir = scratch().path();
    cookiedir = scratch().path("");
    hotlistfile = scratch().path("hotlist.htm");
    cookiemode = refmode = Mode::Enabled | Mode::On | Mode::Monitoring;
    scratch().write(errorPage, "Failed.");
    fillReserve();
    user = new User;
    application = new TQuorvel;
}

void settle()
{
    for (TEvent event; application->hasPendingEvent();) {
        application->getEvent(event);
        application->handleEvent(event);
    }
    TEvent nothing;
    application->handleEvent(nothing);
    application->paintNow();
}

void cleanUp()
{
    runShortAt(0);
    TProgram::deskTop->forEach([](TView& view) {
        if (dynamic_cast<TURLWindow*>(&view))
            TProgram::deskTop->destroy(&view);
    });
    freeAllDocuments();
    serve({});
    user->startOver();
    listDirectory(".", [](const DirectoryEntry& entry) {
        if (entry.name != errorPage)
            removeFile(std::string(entry.name));
    });
}

bool isOutOfBounds(const char* path)
{
    errno = EACCES;
    return inBrowser && leadsOutOf(scratch().path(), path);
}

} // namespace

int Input::choose(int count)
{
    if (choices.empty())
        return 0;
    const auto number = static_cast<uint8_t>(choices.front() - '0');
    choices.remove_prefix(1);
    return number % count;
}

const ScratchDirectory& scratch()
{
    static const ScratchDirectory directory;
    return directory;
}

void require(bool holds, const char* claim)
{
    if (holds)
        return;
    std::fprintf(stderr, "ERROR: it does not hold that %s\n", claim);
    std::abort();
}

bool leadsOutOf(const std::string& directory, const std::string& path)
{
    // A longer path leads nowhere.
    return path.size() < PATH_MAX && !(absolutePath(path) + '/').starts_with(directory + '/');
}

void runShortAt(int allocation)
{
    allocationsUntilShortage = allocation;
}

void visit(std::string_view address, bool download)
{
    const ScopedValue mode(downloadMode, download);
    require(openDocumentWindow(address), "a first window opens");
    settle();
}

void command(uint16_t number)
{
    if (TURLWindow* const window = documentWindow())
        window->select();
    application->putEvent(TEvent::command(number));
    settle();
}

TURLWindow* documentWindow()
{
    TURLWindow* found = nullptr;
    for (TView* view : TProgram::deskTop->subViews())
        if (auto* const window = dynamic_cast<TURLWindow*>(view); window && window->view)
            found = window;
    return found;
}

void* operator new(size_t size)
{
    return inBrowser ? allocateBlock(size) : std::malloc(size);
}

void* operator new[](size_t size)
{
    return operator new(size);
}

// The linker sends the program's calls of malloc(), open() and opendir() here.
extern "C" {

void* __real_malloc(size_t size);
int __real_open(const char* path, int flags, mode_t mode);
DIR* __real_opendir(const char* path);

void* __wrap_malloc(size_t size)
{
    if (!inBrowser || --allocationsUntilShortage != 0)
        return __real_malloc(size);
    // These would go first, and spare the cached documents.
    while (TBufListEntry::freeHead()) {
    }
    return nullptr;
}

int __wrap_open(const char* path, int flags, mode_t mode)
{
    // A descriptor that only names a path gives no access to it.
    if ((flags & O_PATH) || !isOutOfBounds(path))
        return __real_open(path, flags, mode);
    require((flags & O_ACCMODE) == O_RDONLY, "files are written only where they belong");
    return -1;
}

DIR* __wrap_opendir(const char* path)
{
    return isOutOfBounds(path) ? nullptr : __real_opendir(path);
}

/// The sanitizer's operator delete frees what the operator new above took from malloc().
const char* __asan_default_options()
{
    return "alloc_dealloc_mismatch=0";
}

int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    if (!application)
        start();
    const std::string callersDirectory = currentDirectory().value_or("/");
    require(chdir(scratch().path().c_str()) == 0, "the scratch directory exists");
    {
        const ScopedValue confined(inBrowser, true);
        std::string_view text(data, size);
        const std::string_view choices = takeField(text, '\n');
        fuzz({choices, text});
        cleanUp();
    }
    return chdir(callersDirectory.c_str());
}

} // extern "C"
