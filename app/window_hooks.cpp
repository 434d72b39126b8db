/*
 * Hands the window code's requests on to theApp, which must be set before any call.
 */
#include "app/quorvel.h"
#include "render/window/hooks.h"

void requestWindow(std::string_view address)
{
    theApp->openURL(address);
}

void requestMail(std::string_view recipient)
{
    theApp->sendMail(recipient);
}

void requestPasteFile(std::string& text, size_t limit)
{
    theApp->rdTMemo(text, limit);
}
