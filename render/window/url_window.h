/// The document windows. A window shows one document at a time, remembers its visits, and loads synchronously
/// under the flags of base/request.h. The view that is shown stays until a new one has been built whole.
#pragma once

#include "render/window/url_view.h"
#include "ui/collection.h"
#include "ui/window.h"

class TURLWindow : public TWindow {
public:
    /// Covers the desktop and loads the address; after a failure the window shows the error page.
    explicit TURLWindow(std::string_view address);
    /// Shows the source's document at the same place, with its form values and its history.
    explicit TURLWindow(const TURLWindow* source);
    ~TURLWindow() override;

    /// Null when the first load went to a file, and once the window is being closed.
    TURLView* view = nullptr;
    /// Oldest first. The last entry stands for the document that is shown. Thousands fit, but not any number.
    TNSCollection<TVisitedURL> history;

    void handleEvent(TEvent& event) override;
    void dragView(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize, TPoint maxSize) override;

    /// Like openDocumentWindow().
    bool openClone() const;

    bool needsReformat() const { return view && view->formattedWidth != view->size.x; }
    void reformat();
    void postDeferredClose();
    /// Enables the navigation commands that make sense in this window, or disables them all.
    void updateCommands(bool on);

private:
    /// What a load did to the window. All but the last add an entry to the history.
    enum class Outcome { Shown, ErrorPage, SavedToFile };

    TURLWindow();

    // Loading (window_load.cpp)

    Outcome URLoader(LoadRequest request);
    std::unique_ptr<TURLView> buildView(const LoadRequest& request);
    Outcome followRedirection(std::string_view from);
    Outcome loadErrorPage();
    void stayAfterDownload();
    void showView(std::unique_ptr<TURLView> next, const LoadRequest& request);
    void destroyView();
    void comeToFront();

    // The history (window_history.cpp)

    TVisitedURL& lastVisit() { return history.at(history.getCount() - 1); }
    size_t historyBytes() const;
    void remember(TVisitedURL visit);
    void setReferer(const TVisitedURL& visit);
    void popHistory(int n);
    void copyHistory(const TURLWindow& source, Outcome ownLoad);
    void recordJump(const TVisitedURL& request);
    void goBackTo(int index);
    bool goTo();

    // Commands (window_commands.cpp)

    bool obeyCommand(uint16_t command, void* information);
    void releaseDocuments();
    void activateRegion();
    void follow(const TRegion& region);
    void reload();
    void saveSource();
    bool searchable() const { return view && view->isIndex(); }
    void searchIndex();

    TScrollBar* horizontalBar;
    TScrollBar* verticalBar;
    static inline int openWindowCount = 0;
};

/// Makes a window over the whole desktop, loads the address into it, validates it and inserts it; false when
/// it was not inserted. A window whose load went to a file is inserted too, and asks to be destroyed.
bool openDocumentWindow(std::string_view address);

/// Formats anew every document whose window has changed its width, and leaves the windows' order and the
/// focus as they were. For the top-level loop, on a pass without an event: never under a dialog or a load.
void reformatResizedWindows();

/// A view was drawn with another current region than the last one reported. The application answers by
/// posting cmEnableNavigation with `view` and clearing `pending`.
struct RedrawNotice {
    bool pending = false;
    TURLView* view = nullptr;
    const TRegion* region = nullptr;
};
inline RedrawNotice redrawNotice;
