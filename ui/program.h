/// The application: the group that fills the screen and the source of all events. There is one at a time,
/// and `terminal` must outlive it.
#pragma once

#include "platform/clock.h"
#include "ui/desktop.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/status_line.h"

/// The makers of the application's three parts. Each is given the whole screen; a null one makes nothing.
struct TProgInit {
    std::unique_ptr<TStatusLine> (*createStatusLine)(TRect) = nullptr;
    std::unique_ptr<TMenuBar> (*createMenuBar)(TRect) = nullptr;
    std::unique_ptr<TDeskTop> (*createDeskTop)(TRect) = nullptr;
};

class TProgram : public TGroup {
public:
    static inline TProgram* application = nullptr;
    static inline TDeskTop* deskTop = nullptr;
    static inline TMenuBar* menuBar = nullptr;
    static inline TStatusLine* statusLine = nullptr;

    explicit TProgram(const TProgInit& parts);
    ~TProgram() override;

    /// A desktop between the first and the last line.
    static std::unique_ptr<TDeskTop> initDeskTop(TRect screen);

    /// The event loop, until cmQuit.
    void run() { execute(); }

    /// The pending event, else the user's next one, else evNothing after a call of idle(). The status line
    /// has seen it first. Never sleeps.
    virtual void getEvent(TEvent& event);

    /// getEvent() for loops: draws what is out of date and, when two passes in a row found nothing to do,
    /// shows the screen and sleeps until there is input or the clock's next second.
    void awaitEvent(TEvent& event);

    /// getEvent() for long operations: at most one key or mouse event, else evNothing. Never sleeps, and
    /// leaves the pending event and a change of the terminal's size to the loop. About ten times a second,
    /// and not in the operation's first tenth of a second, it calls idle() and shows the screen.
    void pollEvent(TEvent& event);

    virtual void idle();
    /// Whether idle() was called by pollEvent().
    bool isPolling() const { return polling; }
    bool hasPendingEvent() const { return pending.what != evNothing; }

    /// Draws and shows the screen at once. Needs no memory, and may be called from inside a draw().
    void paintNow();

    /// Changes the mode, as far as the terminal lets it (see TScreen::screenMode), and lays everything out.
    void setScreenMode(uint16_t mode);

    /// Gives the view back if it is fit for use; otherwise deletes it and gives null.
    template <class T>
    std::unique_ptr<T> validView(std::unique_ptr<T> view)
    {
        return view && isUsable(*view) ? std::move(view) : nullptr;
    }
    /// Called by validView() when the safety pool is exhausted.
    virtual void outOfMemory() {}

    void handleEvent(TEvent& event) override;

private:
    friend class TView;

    bool isUsable(TView& view);
    void layOut();
    void sleep();

    TEvent pending;
    TCommandSet announcedCommands;
    Instant nextPaint;
    Instant firstPollPaint; ///< An operation that is over by then shows nothing of its progress.
    int quietPasses = 0;
    bool polling = false;
};

class TApplication : public TProgram {
public:
    explicit TApplication(const TProgInit& parts);
    ~TApplication() override;

    /// Hands the terminal to a child program, and takes it back with everything to be shown again.
    void suspend();
    void resume();
};
