/*
 * Defines the menu bar and the status line, which only name commands and the keys that send them.
 * TQuorvel::obey() carries out some of the commands, and the rest pass on through
 * TApplication::handleEvent(). Many keys are bound in both places, so a change of key has to be
 * made twice, and also in the hint beside the menu item, which is plain text.
 */
#include "app/quorvel.h"
#include "base/commands.h"

namespace {

// clang-format off
TSubMenu fileMenu()
{
    // Tildes mark the letter that picks an item while the menu is open. The Alt keys of all menus
    // must differ: F, N, O, W and H open the menus themselves, and a new item may not take them.
    return {"~F~ile", altKey('F'), {
        {"~O~pen URL...", cmOpenURL, kbF3, "F3"},
        {"Open ~L~ocal...", cmOpenLocal, kbShiftF3, "Shift-F3"},
        {"~C~lose", cmClose, kbAltF3, "Alt-F3"},
        {},
        {"~S~ave Rendering...", cmSaveRendering, kbF2, "F2"},
        {"~P~rint Rendering...", cmPrintRendering, altKey('P'), "Alt-P"},
        {"Clip ~V~iew", cmClipView, altKey('V'), "Alt-V"},
        {"S~a~ve Source", cmSaveSource, altKey('S'), "Alt-S"},
        {},
        {"~D~os Shell", cmDosShell, kbCtrlF10, "Ctrl-F10"},
        {"E~x~it", cmQuit, altKey('X'), "Alt-X"},
    }};
}

/// The anchor items have no key here: their hints name keys of the document view.
TSubMenu navigateMenu()
{
    // obey() handles none of these commands, so they all go on to TApplication.
    return {"~N~avigate", altKey('N'), {
        {"~F~ind...", cmFind, kbAltF4, "Alt-F4"},
        {"Find ~A~gain", cmFindAgain, kbF4, "F4"},
        {},
        {"~N~ext Anchor", cmNextAnchor, kbNoKey, "J, 2"},
        {"~P~revious Anchor", cmPrevAnchor, kbNoKey, "K, 8"},
        {},
        {"~R~eload Current", cmReloadCurrent, altKey('R'), "Alt-R"},
        {"Download ~S~election", cmDownloadSelection, altKey('D'), "Alt-D"},
        {},
        {"~A~ctivate Anchor", cmActivateAnchor, kbNoKey, "L, 6"},
        {"Prior ~D~ocument", cmPriorDocument, kbNoKey, "H, 4"},
        {"~G~o To", cmGoTo, altKey('G'), "Alt-G"},
        {},
        {"Search ~I~ndex...", cmSearchIndex, kbF7, "F7"},
        {},
        {"Show Destination ~U~RL", cmShowDestination, altKey('U'), "Alt-U"},
    }};
}

TSubMenu optionsMenu()
{
    return {"~O~ptions", altKey('O'), {
        {"Manage HTTP ~C~ookie Mode", cmCookieMode},
        {"Manage HTTP ~R~eferer Mode", cmRefererMode},
        {},
        {"Toggle Low/High ~T~ext Mode", cmToggleTextMode},
        {},
        {"Send ~M~ail", cmSendMail},
    }};
}

TSubMenu windowMenu()
{
    // obey() takes Messages, Cascade and Tile itself. Close is the same command as in the File
    // menu, under the same key.
    return {"~W~indow", altKey('W'), {
        {"~M~essages", cmMessages, altKey('M'), "Alt-M"},
        {},
        {"C~l~one Window", cmCloneWindow},
        {},
        {"~Z~oom In/Out", cmZoom, kbF5, "F5"},
        {"~R~esize", cmResize, kbAltF5, "Alt-F5"},
        {},
        {"~N~ext", cmNext, kbF6, "F6"},
        {},
        {"C~a~scade", cmCascade},
        {"~T~ile", cmTile},
        {"~C~lose", cmClose, kbAltF3, "Alt-F3"},
    }};
}

TSubMenu hotlistMenu()
{
    // View sets reloadFlag before it opens the hotlist. View and Home Page only report a missing
    // setting when hotlistfile or home is unset.
    return {"~H~otlist", altKey('H'), {
        {"~V~iew...", cmHotlistView, kbF1, "F1"},
        {"~A~dd Current To Hotlist", cmAddToHotlist, altKey('A'), "Alt-A"},
        {"Add ~L~ink To Hotlist", cmAddLinkToHotlist, altKey('T'), "Alt-T"},
        {},
        {"Home ~P~age", cmHomePage, kbF9, "F9"},
    }};
}

// Alt-H belongs to the Hotlist menu, so this one has no key.
TSubMenu helpMenu()
{
    return {"Help", kbNoKey, {
        {"~A~bout Quorvel", cmAbout},
        {},
        {"~M~ail Developer", cmMailDeveloper},
    }};
}
// clang-format on

} // namespace

// Like initStatusLine(), handed to the constructor of TApplication, when no member of TQuorvel
// exists yet; both must make do with `screen`.
std::unique_ptr<TMenuBar> TQuorvel::initMenuBar(TRect screen)
{
    screen.b.y = screen.a.y + 1;
    return std::make_unique<TMenuBar>(screen, std::vector{fileMenu(), navigateMenu(), optionsMenu(),
                                                          windowMenu(), hotlistMenu(), helpMenu()});
}

std::unique_ptr<TStatusLine> TQuorvel::initStatusLine(TRect screen)
{
    // F10 is bound only here; the other keys repeat those of the menus. An item with kbNoKey can
    // be chosen only with the mouse.
    std::vector<TStatusItem> items = {
        {"", altKey('X'), cmQuit},
        {"", kbF3, cmOpenURL},
        {"", kbShiftF3, cmOpenLocal},
        {"", kbAltF3, cmClose},
        {"", kbCtrlF10, cmDosShell},
        {"", kbF5, cmZoom},
        {"", kbF10, cmMenu},
        {"", kbAltF5, cmResize},
        {"~Prior~", kbNoKey, cmPriorDocument},
        {"~Activate~", kbNoKey, cmActivateAnchor},
        {"~Next~", kbNoKey, cmNextAnchor},
        {"~Previous~", kbNoKey, cmPrevAnchor},
        {"", kbF1, cmHotlistView},
        {"", kbAltF4, cmFind},
        {"", kbF4, cmFindAgain},
        {"", kbF2, cmSaveRendering},
        {"~Search~", kbF7, cmSearchIndex},
        {"", kbF9, cmHomePage},
    };
    // The bottom row: 0 to 25 becomes 24 to 25, since b lies just outside.
    screen.a.y = screen.b.y - 1;
    return std::make_unique<TStatusLine>(screen, std::move(items));
}
