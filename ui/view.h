/// A rectangle of the screen that draws itself and reacts to events: the base of everything visible.
///
/// Drawing is put off. drawView() only notes that the view is out of date, and is cheap; draw() runs before
/// the next event is read. Showing, hiding, raising and selecting a view allocate nothing, so they are safe
/// inside the allocator and inside another view's draw().
#pragma once

#include "ui/draw_buffer.h"
#include "ui/event.h"
#include "ui/palette.h"

class Canvas;
class TGroup;

// TView::state
constexpr uint16_t sfVisible = 0x0001;
constexpr uint16_t sfCursorVis = 0x0002;
constexpr uint16_t sfCursorIns = 0x0004; ///< The cursor is a block.
constexpr uint16_t sfShadow = 0x0008;
constexpr uint16_t sfActive = 0x0010;   ///< Part of the selected window.
constexpr uint16_t sfSelected = 0x0020; ///< The current view of its owner.
constexpr uint16_t sfFocused = 0x0040;  ///< Selected, and so is every owner above it.
constexpr uint16_t sfDragging = 0x0080;
constexpr uint16_t sfDisabled = 0x0100;
constexpr uint16_t sfModal = 0x0200;

// TView::options
constexpr uint16_t ofSelectable = 0x0001;
constexpr uint16_t ofTopSelect = 0x0002;   ///< Selecting brings it to the front.
constexpr uint16_t ofFirstClick = 0x0004;  ///< The click that selects it also acts.
constexpr uint16_t ofPreProcess = 0x0010;  ///< Sees keys and commands before the focused view.
constexpr uint16_t ofPostProcess = 0x0020; ///< Sees those that the focused view left.
constexpr uint16_t ofBuffered = 0x0040;    ///< A group that keeps its picture.
constexpr uint16_t ofTileable = 0x0080;
constexpr uint16_t ofCenterX = 0x0100;
constexpr uint16_t ofCenterY = 0x0200;
constexpr uint16_t ofCentered = ofCenterX | ofCenterY;

// TView::growMode: the edges that follow the owner's right and bottom edge.
constexpr uint8_t gfGrowLoX = 0x01;
constexpr uint8_t gfGrowLoY = 0x02;
constexpr uint8_t gfGrowHiX = 0x04;
constexpr uint8_t gfGrowHiY = 0x08;
constexpr uint8_t gfGrowAll = 0x0F;
constexpr uint8_t gfGrowRel = 0x10; ///< They keep their proportion instead.

// TView::dragView()
constexpr uint8_t dmDragMove = 0x01;
constexpr uint8_t dmDragGrow = 0x02;

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    /// Called by an owning group just before it deletes the object, while that is still whole.
    virtual void shutDown() {}
};

class TView : public TObject {
public:
    explicit TView(const TRect& bounds);

    TGroup* owner = nullptr;
    TPoint origin; ///< In the owner. Changed through locate(), like the size.
    TPoint size;
    TPoint cursor;
    uint16_t state = sfVisible;
    uint16_t options = 0;
    uint16_t eventMask = evMouseDown | evKeyDown | evMessage;
    uint8_t growMode = 0;

    // Place and size

    TRect getBounds() const { return {origin, origin + size}; }
    TRect getExtent() const { return {{}, size}; }
    TPoint makeGlobal(TPoint local) const;
    TPoint makeLocal(TPoint global) const { return global - makeGlobal({}); }
    bool mouseInView(TPoint global) const { return getExtent().contains(makeLocal(global)); }

    /// Moves and resizes the view, within its size limits.
    void locate(TRect bounds);
    virtual void changeBounds(const TRect& bounds);
    virtual void sizeLimits(TPoint& min, TPoint& max) const;
    /// What the grow mode makes of the bounds, now that the owner has grown by `delta`.
    virtual TRect calcBounds(TRect bounds, TPoint delta) const;
    /// Lets the user move or resize the view: by mouse if the event is a press, else by the cursor keys
    /// (with Shift to resize) until Enter or Esc.
    virtual void dragView(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize, TPoint maxSize);

    // State

    bool getState(uint16_t flags) const { return (state & flags) == flags; }
    /// Changes one flag.
    virtual void setState(uint16_t flag, bool enable);
    void show();
    void hide();
    /// Whether the view is selectable, visible and enabled.
    bool canBeCurrent() const;
    void select();
    /// Brings the view to the front, though never before a modal view. A window gets the focus by that.
    void makeFirst();
    /// Whether the view lets `command` end it; cmValid asks whether it was built successfully.
    virtual bool valid(uint16_t command);

    void setCursor(int x, int y) { cursor = {x, y}; }
    void hideCursor() { setState(sfCursorVis, false); }

    // Drawing

    /// Paints the view with the write functions, which clip. Called by the framework: see drawView().
    virtual void draw();
    void drawView();
    virtual Palette getPalette() const;
    uint8_t getColor(ColorRole role) const { return attributeOf(role, getPalette()); }

    /// Writes the buffer's first `width` cells on each of `height` rows.
    void writeLine(int x, int y, int width, int height, const TDrawBuffer& buffer);
    void writeChar(int x, int y, char character, uint8_t attribute, int count = 1);
    void writeStr(int x, int y, std::string_view text, uint8_t attribute);

    // Events

    virtual void handleEvent(TEvent& event);
    /// Marks the event as handled.
    static void clearEvent(TEvent& event) { event.what = evNothing; }
    /// Posts an event for the next pass of the loop. There is one slot: a second event replaces the first.
    static void putEvent(const TEvent& event);
    /// Waits for a key or mouse event in the mask. Other input is dropped; a posted event stays posted.
    static void awaitInput(TEvent& event, uint16_t mask);
    /// Follows a held mouse button: waits for an event in the mask, and is false once the button is released.
    static bool mouseEvent(TEvent& event, uint16_t mask);
    /// Ends the innermost modal group around the view.
    virtual void endModal(uint16_t command);

    // The commands that menus, the status line and buttons may issue

    static bool commandEnabled(uint16_t command);
    static void disableCommands(const TCommandSet& commands) { setCmdState(commands, false); }
    static void setCmdState(const TCommandSet& commands, bool enable);

protected:
    /// Called once the view has an owner.
    virtual void inserted() {}
    /// Whether the event is Alt with the text's hot key, or that plain key when the focused view left it.
    bool isHotKey(const TEvent& event, std::string_view text) const;
    void writeView(TPoint at, std::span<const Cell> cells);

    static inline TCommandSet disabledCommands;

private:
    friend class TGroup;

    /// `overdrawn` tells that the canvas no longer holds the view's last picture.
    virtual void paint(const Canvas& target, bool overdrawn);

    const Canvas* canvas = nullptr; ///< Set while draw() runs.
    uint64_t serial = 0;            ///< Rises with every insertion into the owner.
    bool stale = true;
    bool staleInside = false;
};

/// Hands a command or a broadcast straight to a view, which may be null. True when it was handled.
bool message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr = nullptr);
