/// The program's command numbers, shared by the application, the windows and the views.
#pragma once

#include <cstdint>

enum ProgramCommand : uint16_t {
    cmOpenURL = 100,
    cmMessages = 101,
    cmDosShell = 102,
    cmOpenLocal = 105,
    cmActivateRegion = 107,
    cmDeferredClose = 108, ///< Carries the TWindow, as a TView, that the application is to destroy.
    cmGoBack = 109,
    cmNextAnchor = 110,
    cmPrevAnchor = 111,
    cmActivateAnchor = 112,
    cmPriorDocument = 113,
    cmShowDestination = 114,
    cmCloneWindow = 115,
    cmAbout = 116,
    cmHotlistOpen = 117,
    cmSaveRendering = 118,
    cmPrintRendering = 119,
    cmFind = 120,
    cmFindAgain = 121,
    cmMailDeveloper = 122,
    cmAddToHotlist = 123,
    cmToggleTextMode = 124,
    cmLinkRequest = 125,
    cmSearchIndex = 126,
    cmViewExternal = 127, ///< Carries a std::string with the file's name. Handed over directly, never posted.
    cmHomePage = 128,
    cmDownloadSelection = 129,
    cmAddLinkToHotlist = 130,
    cmSaveSource = 131,
    cmSendMail = 133,
    cmReloadCurrent = 134,
    cmSubmitForm = 135,
    cmHotlistView = 136,
    cmEnableNavigation = 137, ///< Carries the view whose current region changed.
    cmGoTo = 138,
    cmRefererMode = 139,
    cmCookieMode = 140,
    cmDownloadRegion = 141,
    cmChangeMode = 142,
    cmClipView = 143,
};

/// The lists of earlier answers that input lines offer.
enum HistoryList : uint8_t {
    addressHistory = 0, ///< Serves as the clipboard too.
    localFileHistory = 1,
    saveAsHistory = 2,
    printerHistory = 3,
    searchHistory = 4,
};
