/*
 * Diverts a load into a file that the user names, with a proposal made from the address. Both
 * converters go through HTSaveAs, whose stream takes the rest of the load: a file writer, or the
 * black hole when nothing can be saved. Cancelling only discards the load, while a reported
 * failure also marks it as cut short.
 */
#include "net/save.h"

#include "WWW/file.h"
#include "WWW/hooks.h"
#include "WWW/parse.h"
#include "base/dialogs.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/run_state.h"
#include "base/text.h"
#include "net/hooks.h"
#include "net/socket.h"
#include "platform/code_page.h"
#include "ui/history.h"

#include <algorithm>

namespace {

constexpr size_t maxTitleLength = 39;
constexpr size_t maxStemLength = 15;
constexpr size_t maxExtensionLength = 6; ///< With its dot.

constexpr HTStreamClass blackHoleClass = {
    "BlackHole",
    [](HTStream*) {},
    [](HTStream*, int) {},
    [](HTStream*, char) {},
    [](HTStream*, const char*) {},
    [](HTStream*, std::string_view) {},
};
// One object serves every discarded load; it has no state, and its functions do nothing.
HTStream BlackHole{&blackHoleClass};

/// A server chooses the name, so nothing in it may mean something to a path, a wildcard or a shell.
std::string withHarmlessCharacters(std::string_view text)
{
    constexpr std::string_view harmless = "-_+%,=@~";
    std::string result(text);
    // The dot is not in the list either, so "a.b c" becomes "a_b_c". proposedFileName therefore
    // adds its one dot afterwards.
    std::replace_if(
        result.begin(), result.end(),
        [&](char c) { return !isAlphanumeric(c) && harmless.find(c) == harmless.npos; }, '_');
    return result;
}

StreamPtr discard()
{
    stopDownload(StopStatus::Discarding);
    return StreamPtr(&BlackHole);
}

/// For a failure that has been reported, as opposed to a save that the user cancelled.
StreamPtr giveUp()
{
    loadCutShort = true;
    return discard();
}

StreamPtr showInPlace(const std::string& name)
{
    File file = File::openForReading(name);
    if (!file) {
        capfprtf(stderr, Message::FileNotOpened, "", name);
        return giveUp();
    }
    viewFileAfterLoad(name);
    return FileWriter_new(std::move(file));
}

std::optional<std::string> askWhereToSave(const HTParentAnchor* anchor, std::string_view wildcard,
                                          std::string_view label)
{
    const std::string address = displayableAddress(HTAnchor_address(anchor));
    // The title is a view into `address`, which has to live until the dialog is done.
    return askFileName({.title = std::string_view(address).substr(0, maxTitleLength),
                        .label = label,
                        .proposal = proposedFileName(address),
                        .wildcard = wildcard});
}

StreamPtr HTSaveAs(const HTParentAnchor* anchor, std::string_view wildcard, std::string_view label,
                   bool isImage)
{
    divertLoadToFile();
    // Whoever sets HTLocalFileUsed must have set HTLocalFileName, which is used here without a
    // test.
    if (HTLocalFileUsed)
        return showInPlace(*HTLocalFileName);

    const std::optional<std::string> name = askWhereToSave(anchor, wildcard, label);
    if (!name)
        return discard();
    // Creating the file would empty it before it has been read.
    if (HTLocalFileName && isSameFile(*name, *HTLocalFileName)) {
        HTAlert("A file cannot be saved onto itself.");
        return giveUp();
    }
    File file = File::create(*name);
    if (!file) {
        capfprtf(stderr, Message::CreateFailed, *name);
        return giveUp();
    }
    diskActivity = true;
    // The name enters the history only after the file could be created.
    historyAdd(localFileHistory, fromHostText(*name));
    if (isImage)
        viewFileAfterLoad(*name);
    return FileWriter_new(std::move(file));
}

} // namespace

std::string proposedFileName(std::string_view address)
{
    const std::string_view path = beforeFirst(address, '?');
    const std::string_view name = contains(path, "/") ? afterLast(path, '/') : "";
    if (name.empty())
        return {};
    const std::string_view stem = beforeLast(name, '.');
    // For "/pub/archive.tar.gz?x=1" the stem is "archive.tar" and the extension "gz", which gives
    // "archive_tar.gz". A name such as ".profile" has an empty stem and becomes "_.profi", since
    // the extension is cut to six characters with its dot.
    const std::string_view extension = afterFirst(name.substr(stem.size(), maxExtensionLength), '.');
    return withHarmlessCharacters(stem.empty() ? "_" : stem.substr(0, maxStemLength)) + '.' +
           withHarmlessCharacters(extension);
}

// The sink passed in is left unused, because the document goes to the file instead.
StreamPtr HTSaveFileAs(const HTPresentation&, HTParentAnchor* anchor, StreamPtr)
{
    return HTSaveAs(anchor, "*.*", " Save file as", false);
}

StreamPtr HTSaveImageAs(const HTPresentation&, HTParentAnchor* anchor, StreamPtr)
{
    // Set before the call, so that HTSaveAs shows the local image where it is and asks for no
    // name.
    if (HTLocalFileName)
        HTLocalFileUsed = true;
    return HTSaveAs(anchor, "*.gif", "Save image as", true);
}
