/*
 * Brings a document into a view and lays it out, all within the constructor: load fetches or
 * adopts the text, format turns it into lines, regions and forms. While a load runs, currentView
 * points to the view, and the free functions at the end use it to hand over the text, divert the
 * load to a file or name a file for viewing. The view is usable only if loadGood is still set
 * afterwards.
 */
#include "render/window/url_view.h"

#include "WWW/access.h"
#include "WWW/mime.h"
#include "WWW/parse.h"
#include "base/commands.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/scoped_value.h"
#include "base/text.h"
#include "net/hooks.h"
#include "render/document/hooks.h"
#include "render/window/formatter.h"
#include "ui/program.h"

TURLView::TURLView(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar,
                   const LoadRequest& request)
    : TScroller(bounds, horizontalBar, verticalBar),
      wasPosted(postFlag || request.posted),
      formattedWidth(size.x)
{
    growMode = gfGrowHiX | gfGrowHiY;
    // Without these bits the view would not receive the mouse moves and repeats that handleEvent
    // looks at.
    eventMask |= evMouseMove | evMouseAuto;
    renderStatus = 0;
    // The shared load state is cleared before the load, because mustNotBeReused judges this
    // document by it afterwards.
    HTCacheFlags = 0;
    HTUtf8Mode = Utf8Mode::Off;
    loadCutShort = false;

    const bool loadedWell = load(request);
    if (viewFileName)
        message(TProgram::application, evCommand, cmViewExternal, &*viewFileName);
    // Both are needed: divertLoadToFile clears loadGood during a load that itself counts as a
    // success.
    loadGood = loadGood && loadedWell;
    if (!loadGood) {
        HText_abandon(text.get());
        return;
    }

    // The exchange also marks the text as seen, so a later view of the same document finds isNew
    // cleared and takes it as coming from the cache.
    const bool fromCache = !std::exchange(text->isNew, false) && !request.posted;
    if (mustNotBeReused())
        HText_setStale(text.get());
    format(request, fromCache);
}

void TURLView::shutDown()
{
    // The index is dropped before the regions it refers to.
    current = noRegion;
    rendering.reset();
    TScroller::shutDown();
}

void TURLView::setText(HText* document)
{
    text = DocumentLock(document);
}

std::string TURLView::getTitle() const
{
    const char* const title = HTAnchor_title(text->anchor.get());
    return toScreenText(title ? title : "", DocumentCode::Windows1252);
}

bool TURLView::load(const LoadRequest& request)
{
    if (request.posted) {
        text = request.posted;
        return true;
    }

    const ScopedValue loading(currentView, this);
    const bool succeeded = request.query ? HTSearch(request.query->keywords, request.query->index)
                                         : HTLoadAbsolute(request.address);
    // A redirection ends this load without an error message.
    if (HTRedirectLocation) {
        capfprtf(stdout, Message::Redirecting);
        return false;
    }
    // A load that reports success but has brought neither a text nor a file still counts as
    // failed.
    if (succeeded && (text || savedToFile))
        return true;
    capfprtf(stderr, Message::LoadFailed, addressForScreen(request.address));
    return false;
}

bool TURLView::mustNotBeReused() const
{
    const bool honoursCacheFlags = histmode == 0 || (histmode & cookiemode & Mode::Active);
    if (loadCutShort || wasPosted || (HTCacheFlags != 0 && honoursCacheFlags))
        return true;

    // The hotlist grows while the program runs.
    const std::string address = getURL();
    return hotlistfile && !hotlistfile->empty() && is_file_url(address) &&
           equalsIgnoringCase(address, local_path_to_url(*hotlistfile));
}

void TURLView::format(const LoadRequest& request, bool fromCache)
{
    rendering = std::make_unique<Rendering>();
    loadGood = FormatHTML(*text.get(), formattedWidth, *rendering);
    if (!loadGood) {
        // Its record file is missing, empty or not the one that was made, and would be so at every visit.
        HText_setStale(text.get());
        cachedRecordsLost = fromCache;
        return;
    }

    // The limit has to be set before setPosition, which checks the wanted top line against it.
    setLimit(rendering->widestLine, rendering->lineFile.lineCount());
    for (TForm& form : rendering->forms)
        resetForm(form);

    // The order decides who wins: a valid anchor index in the request overrides the tag. The first
    // region is chosen last, as otherwise the view would scroll to it.
    findTag(afterFirst(request.address, '#'));
    setPosition(request.position);
    if (current == noRegion && !rendering->regions.empty())
        current = 0;
}

void showInCurrentView(HText* text)
{
    if (currentView)
        currentView->setText(text);
}

void divertLoadToFile()
{
    if (!currentView)
        return;
    currentView->savedToFile = true;
    currentView->loadGood = false;
}

bool saving_to_file()
{
    return currentView && currentView->savedToFile;
}

void viewFileAfterLoad(const std::string& name)
{
    if (currentView)
        currentView->setDownloadName(name);
}
