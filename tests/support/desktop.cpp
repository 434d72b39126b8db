#include "tests/support/desktop.h"

#include "base/messages_window.h"
#include "base/settings.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr size_t keptBytes = 60000;
constexpr int messageRows = 6;

size_t bytesSeen = 0;

} // namespace

DesktopTest::DesktopTest(ScreenSize size)
    : screen(size), application({.createDeskTop = TProgram::initDeskTop})
{
    // A test of a fatal stop must not sit out the time that the user gets to read it.
    setenv("QUORVEL_PAUSE_PERCENT", "0", 1);
    tempdir = scratch.path();
    bytesSeen = 0;

    TRect bounds = TProgram::deskTop->getExtent();
    bounds.a.y = bounds.b.y - messageRows;
    TProgram::deskTop->emplace<TCapture>(bounds, "Messages", keptBytes);
}

std::string DesktopTest::screenText()
{
    application.paintNow();
    return screen.text();
}

std::string messages()
{
    return messagesWindow->text();
}

std::string newMessages()
{
    const std::string all = messages();
    return all.substr(std::min(std::exchange(bytesSeen, all.size()), all.size()));
}
