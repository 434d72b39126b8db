#include "render/window/url_window.h"

#include "WWW/mime.h"
#include "WWW/parse.h"
#include "base/commands.h"
#include "base/messages.h"
#include "base/messages_window.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/text.h"
#include "net/socket.h"

namespace {

constexpr std::string_view ftpScheme = "ftp";

int errorPageNesting = 0;

/// The family of FTP and HTTP: one or two letters before "tp", or up to three before "ps".
bool namesFilesOnAHost(std::string_view scheme)
{
    const size_t longest = scheme.ends_with("tp") ? 4 : scheme.ends_with("ps") ? 5 : 0;
    return scheme.size() >= ftpScheme.size() && scheme.size() <= longest;
}

/// A bare host gets the root path, and the name of an FTP directory loses its last slash.
std::string normalised(std::string_view address)
{
    constexpr std::string_view separator = "://";
    const size_t schemeLength = address.find(separator);
    if (schemeLength == address.npos || !namesFilesOnAHost(address.substr(0, schemeLength)))
        return std::string(address);

    const size_t path =
        std::min(address.find_first_of("/?#", schemeLength + separator.size()), address.size());
    const std::string_view rest = address.substr(path);
    if (!rest.starts_with('/'))
        return joined({address.substr(0, path), "/", rest});
    if (schemeLength == ftpScheme.size() && rest.size() > 1 && rest.ends_with('/'))
        address.remove_suffix(1);
    return std::string(address);
}

std::string errorPageAddress()
{
    std::string path = errorhtml;
    if (progdir && !path.starts_with('/') && !hasDriveLetter(path))
        path = *progdir + '/' + path;
    if (errorhtml == defaultErrorPage && !fileExists(path))
        path = shippedDirectory() + '/' + defaultErrorPage;
    return local_path_to_url(path);
}

/// What follows a failed load is a plain request, whatever the load itself was.
void forgetRequest()
{
    refererString.reset();
    downloadMode = false;
    reloadFlag = false;
    postFlag = false;
    HTRedirectCount = 0;
}

} // namespace

TURLWindow::Outcome TURLWindow::URLoader(LoadRequest request)
{
    request.address = normalised(request.address);
    if (request.query)
        request.address.resize(beforeFirst(request.address, '?').size());
    capfprtf(stdout, Message::Loading, addressForScreen(request.address), request.query ? "?" : "",
             request.query ? toScreenText(request.query->keywords, view->document()->code) : "");
    redrawNotice.pending = false;
    updateCommands(false);

    std::unique_ptr<TURLView> next = buildView(request);
    if (next->cachedRecordsLost) {
        // The document is stale now, so this load goes to its source. A new document is not tried again, so
        // this happens at most once.
        next.reset();
        next = buildView(request);
    }
    clearUserAbort();
    if (HTRedirectLocation) {
        next.reset();
        return followRedirection(request.address);
    }
    if (next->loadGood) {
        HTRedirectCount = 0;
        showView(std::move(next), request);
        return Outcome::Shown;
    }

    const bool savedToFile = next->savedToFile;
    next.reset();
    if (!savedToFile)
        return loadErrorPage();
    stayAfterDownload();
    return Outcome::SavedToFile;
}

std::unique_ptr<TURLView> TURLWindow::buildView(const LoadRequest& request)
{
    return std::make_unique<TURLView>(getExtent().grown(-1, -1), horizontalBar, verticalBar, request);
}

TURLWindow::Outcome TURLWindow::followRedirection(std::string_view from)
{
    const HeapString address = resolveAddress(*std::exchange(HTRedirectLocation, std::nullopt), from);
    if (!address) {
        HTAlert("The address that the server redirects to is too long.");
        return loadErrorPage();
    }
    if (equalsIgnoringCase(resolveAddress(address, "file:", Parse::Access), "file")) {
        HTAlert("A server may not redirect to a local file.");
        return loadErrorPage();
    }

    if (std::exchange(postFlag, false))
        capfprtf(stdout, Message::PostRedirected);
    const ScopedValue nested(loadNesting, loadNesting + 1);
    return URLoader({std::string(address.view())});
}

TURLWindow::Outcome TURLWindow::loadErrorPage()
{
    constexpr int maxAttempts = 2;
    forgetRequest();
    const ScopedValue attempt(errorPageNesting, errorPageNesting + 1);
    if (errorPageNesting > maxAttempts)
        breakout("URLoader", Fatal::NoErrorPage);

    const ScopedValue nested(loadNesting, loadNesting + 1);
    if (URLoader({errorPageAddress()}) == Outcome::SavedToFile)
        return Outcome::SavedToFile;
    putEvent(TEvent::command(cmMessages));
    return Outcome::ErrorPage;
}

void TURLWindow::stayAfterDownload()
{
    forgetRequest();
    if (openWindowCount > 0 && !loadCutShort)
        hideMessages();
    if (view)
        comeToFront();
    else
        postDeferredClose();
}

void TURLWindow::showView(std::unique_ptr<TURLView> next, const LoadRequest& request)
{
    setTitle(addressForScreen(next->getURL()));
    // Only the document knows where the words of a search were sent.
    remember({request.query ? next->getURL() : request.address,
              std::exchange(refererString, std::nullopt),
              {0, 0},
              next->wasPosted ? next->document() : DocumentLock()});
    if (view && request.keepsFormValues && !next->copyFormValues(*view))
        capfprtf(stderr, Message::FormValuesLost);

    destroyView();
    // The terminal may have been resized under a dialog of the load.
    next->changeBounds(getExtent().grown(-1, -1));
    view = insert(std::move(next));
    view->select();
    if (messagesAreDiscarded()) {
        hide();
        show();
    }
    comeToFront();
}

void TURLWindow::destroyView()
{
    // At once, not when the event is over: freeing a document prints a message, which would take the focus.
    if (const std::unique_ptr<TView> old = remove(std::exchange(view, nullptr)))
        old->shutDown();
}

void TURLWindow::comeToFront()
{
    makeFirst();
    updateCommands(true);
    if (loadCutShort)
        putEvent(TEvent::command(cmMessages));
}
