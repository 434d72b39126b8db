/// The application: start-up and shut-down, its own commands, and the ways to open a document.
#pragma once

#include "platform/child.h"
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
    /// Applies the configuration file and the switches. `arguments` are main()'s, without the program's name.
    explicit TQuorvel(std::span<char* const> arguments = {});
    ~TQuorvel() override;

    /// Opens the documents that the arguments name, or else the home page.
    void openFirstDocuments(std::span<char* const> arguments);

    /// Opens a new window. The caller clears `refererString` if it wants no referer. True when there is one.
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
    void screenResized() override;
    void outOfMemory() override;

private:
    static std::unique_ptr<TMenuBar> initMenuBar(TRect screen);
    static std::unique_ptr<TStatusLine> initStatusLine(TRect screen);
};

inline TQuorvel* theApp = nullptr;
