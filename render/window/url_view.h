/// The view inside a document window: one document, formatted for one width.
///
/// Every load builds a new view, and the constructor does all of it. What concerns the history or another
/// window is posted to the window as a command.
#pragma once

#include "render/window/rendering.h"
#include "render/window/target.h"
#include "render/window/visit.h"
#include "ui/scroller.h"

class TURLView : public TScroller {
public:
    /// Loads and formats. Only a view whose `loadGood` is still set afterwards is of any use.
    TURLView(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar,
             const LoadRequest& request);

    bool loadGood = true;
    bool savedToFile = false;
    /// The cached document could not be read again, and is not reused: a new view loads it afresh.
    bool cachedRecordsLost = false;
    const bool wasPosted; ///< The document is the result of a POST.
    int formattedWidth;

    // The load (view_load.cpp)

    void setText(HText* document);
    void setDownloadName(const std::string& name) { viewFileName = name; }

    const DocumentLock& document() const { return text; }
    std::string getURL() const { return std::string(text->anchor->address.view()); }
    /// In the screen's code; empty when the document has none.
    std::string getTitle() const;
    /// About what a second view of the document would take from the heap.
    size_t bytesInUse() const { return rendering->bytesInUse(); }
    bool isIndex() const { return HTAnchor_isIndex(text->anchor.get()); }

    // Drawing (view_draw.cpp) and commands (view_events.cpp)

    void draw() override;
    void handleEvent(TEvent& event) override;
    void shutDown() override;

    // Moving among the regions (view_navigate.cpp)

    /// Null only when the document has no regions.
    TRegion* currentRegion() { return current == noRegion ? nullptr : &rendering->regions[current]; }
    std::optional<Target> targetURL(bool closeQuote = false);

    Position position() const { return {current, delta.y}; }
    void setPosition(Position wanted);
    void nextAnchor();
    void prevAnchor();
    /// Makes the region at a cell of the view current; false when there is none.
    bool hitTest(TPoint cell);
    /// Jumps inside the document, or has the window act on the current region.
    void activate();

    // Changing a control, and its picture in the line file with it (view_controls.cpp). A control of another
    // type than the function expects is a programming error.

    void setTLine(TCtrl& control, std::string_view value);
    void setTArea(TCtrl& control, std::string_view value);
    void setCB(TCtrl& control, bool checked);
    void toggleCB(TCtrl& control) { setCB(control, control.currentState == 0); }
    void pushRB(TCtrl& control);
    void chooseOption(TCtrl& control, int index);
    void resetForm(TForm& form);
    /// Takes over what was filled in in another view of the same page; false when something that the user
    /// changed could not be taken over.
    bool copyFormValues(const TURLView& source);
    /// Whether the user has changed a control from what the page gave it.
    bool holdsChangedValues() const;

    // The dialogs for that (view_editors.cpp)

    /// Gives cmOK, cmCancel or cmSubmitForm.
    uint16_t edTLine(TCtrl& control);
    void selectDLG(TCtrl& control);
    void edTArea(TCtrl& control);

    // The text as a whole (view_save.cpp, view_search.cpp, view_hotlist.cpp)

    /// Asks for the file when the name is empty.
    void saveRendering(std::string_view fileName, bool printing);
    void printRendering();
    /// Asks for the string when it is empty.
    void search(std::string wanted);
    void addToHotlist(const Target& target);
    void clipView();

    /// What Find Again looks for, in any view.
    static inline std::string lastSearchString;

private:
    bool load(const LoadRequest& request);
    bool mustNotBeReused() const;
    void format(const LoadRequest& request, bool fromCache);

    /// Reports a line that cannot be read.
    std::optional<Line> readLine(int line);
    int endOfVisibleLines() const { return std::min(delta.y + size.y, limit.y); }
    void keepCurrentRegionInView();
    uint8_t anchorColor(Offset offset, int column);
    void announceCurrentRegion();

    bool obeyCommand(uint16_t command);
    bool obeyKey(KeyDownEvent& key);
    void showInformation();

    void findTag(std::string_view name);
    void scrollToAnchor();
    bool isJump(std::string_view address);

    void writeControl(const TCtrl& control, Offset& at, std::string_view picture, const char* writer,
                      Fatal code = Fatal::UpdateControl);
    void markRadioButton(TCtrl& control, bool selected);
    void resetRadioButtons(TForm& form);
    bool copyValue(const TCtrl& from, TCtrl& to);

    void showHit(int line, Offset start, int length);

    DocumentLock text;
    std::unique_ptr<Rendering> rendering;
    std::optional<std::string> viewFileName;
    int current = noRegion;
    bool drawFailed = false;

    TVisitedURL linkRequest; ///< What cmLinkRequest carries.
    TPoint searchFrom;
    TRegion hit; ///< Empty when there is none.
};

/// The view that is being loaded, if any.
inline TURLView* currentView = nullptr;
