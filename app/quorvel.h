/// The application: start-up and shut-down, its own commands, and the ways to open a document.
#pragma once

#include "app/config.h"
#include "platform/child.h"
#include "platform/dos_state.h"
#include "ui/program.h"

#include <optional>
#include <span>
#include <string>

class TClockView;
class TDiskView;
class THeapView;
class TSockView;

class TQuorvel : public TApplication {
public:
    /// main()'s arguments without the program's name.
    using Arguments = std::span<char* const>;

    /// Applies the configuration file and the switches, and settles the temporary directory.
    explicit TQuorvel(Arguments arguments = {});
    ~TQuorvel() override;

    /// Opens the documents that the arguments name, or else the home page; then answers "/?" and unknown
    /// switches.
    void openFirstDocuments(Arguments arguments);

    /// Opens a new window, and tells whether there is one. The caller clears `refererString` if it wants no
    /// referer.
    bool openURL(std::string_view address);
    void openLocal(const std::string& path);

    /// Runs Send Mail for the text behind "mailto:", which may be empty.
    void sendMail(std::string_view recipient);

    /// Paste File: lets the user choose a file and appends it, as screen text, to a text that is and stays
    /// shorter than `limit`.
    void rdTMemo(std::string& text, size_t limit);

    void toggleTextMode();

    void handleEvent(TEvent& event) override;
    void idle() override;
    void outOfMemory() override;

private:
    // quorvel.cpp
    void insertMessagesWindow();
    void insertGadgets();
    void setTextMode(TextMode mode);

    // menus.cpp
    static std::unique_ptr<TMenuBar> initMenuBar(TRect screen);
    static std::unique_ptr<TStatusLine> initStatusLine(TRect screen);

    // events.cpp
    void doDeferredWork();
    /// False when the command is to go on to the windows.
    bool obey(const MessageEvent& message);

    // open.cpp
    void processArg(std::string_view document);
    void askForAddress();
    static std::optional<std::string> askForLocalFile();
    void openChosenFile();
    void openHomePage();
    void openHotlist();

    // children.cpp
    void runShell();
    void runViewer(const std::string& file);
    void suspendForChild();
    /// Takes the terminal back, and reports a child that did not run.
    void resumeAfterChild(const std::string& program, ChildResult childResult);

    THeapView* heapView = nullptr;
    TClockView* clockView = nullptr;
    TSockView* sockView = nullptr;
    TDiskView* diskView = nullptr;

    // Work that the next pass of the loop begins with, when those who asked for it have returned.
    TView* windowToDestroy = nullptr;
    std::optional<std::string> fileToView;

    FarPointer savedVector00;
    FarPointer savedVector3F;

    bool loadHome = true;
};

inline TQuorvel* theApp = nullptr;
