/*
 * Turns commands, keys and mouse clicks into actions of the view. Keys are mostly translated into
 * commands, so that obeyCommand is the common path for both. An event that was obeyed is cleared
 * before the base class sees it, and any other goes on unharmed or, for paging, with a changed key
 * code. The information dialog, which describes the current region and its target, is opened from
 * here too.
 */
#include "render/window/url_view.h"

#include "base/request.h"
#include "base/text.h"
#include "render/window/dialog_parts.h"

namespace {

std::string objectType(const TRegion* region, const std::optional<Target>& target)
{
    if (!region)
        return "none";
    // A link region without a target is reported as a mere label.
    if (region->type == ControlType::Link)
        return target ? "Hyperlink" : "Label";
    if (!target || target->method == Method::None)
        return "Form Control";
    return std::string("Form Control, Submit Button, method = ") +
           (target->method == Method::Post ? "POST" : "GET");
}

TListBoxH::List informationLines(std::string_view type, std::string address)
{
    constexpr size_t pieceLength = 70;
    // The address is taken by value because this changes it: blanks and characters outside ASCII
    // are shown as spaces.
    std::replace_if(
        address.begin(), address.end(), [](char c) { return isBlank(c) || !isAscii(c); }, ' ');

    TListBoxH::List lines;
    lines.insert(joined({"Object Type:  ", type}));
    // An address of 150 characters makes lines of 70, 70 and 10; an empty one makes none.
    for (size_t at = 0; at < address.size(); at += pieceLength)
        lines.insert(address.substr(at, pieceLength));
    lines.insert(" ");
    return lines;
}

} // namespace

void TURLView::handleEvent(TEvent& event)
{
    bool handled = false;
    if (event.what & evMessage) {
        handled = obeyCommand(event.message.command);
    } else if (event.what == evKeyDown) {
        // Keys without a scan code are not interpreted here.
        handled = event.keyDown.scanCode() != 0 && obeyKey(event.keyDown);
    } else if ((event.what & evMouse) && (event.mouse.buttons & mbLeftButton)) {
        // This holds for moves and repeats with the button down as well, so the current region
        // follows a drag. A miss leaves the event unhandled.
        handled = hitTest(makeLocal(event.mouse.where));
        if (handled)
            drawView();
        // Checked for the press alone, so that a drag does not activate anything.
        if (handled && event.what == evMouseDown && event.mouse.doubleClick)
            activate();
    }

    if (handled)
        clearEvent(event);
    TScroller::handleEvent(event);
}

// The result says whether the command is known, not whether it had an effect: cmAddLinkToHotlist
// counts as obeyed even when there is no target.
bool TURLView::obeyCommand(uint16_t command)
{
    switch (command) {
    case cmNextAnchor:
        nextAnchor();
        break;
    case cmPrevAnchor:
        prevAnchor();
        break;
    case cmActivateAnchor:
        activate();
        break;
    case cmPriorDocument:
        putEvent(TEvent::command(cmGoBack, this));
        break;
    case cmDownloadSelection:
        putEvent(TEvent::command(cmDownloadRegion, this));
        break;
    case cmShowDestination:
        showInformation();
        break;
    case cmSaveRendering:
        saveRendering({}, false);
        break;
    case cmPrintRendering:
        printRendering();
        break;
    case cmFind:
        search({});
        break;
    case cmFindAgain:
        search(lastSearchString);
        break;
    case cmAddToHotlist:
        addToHotlist(Target{getURL()});
        break;
    case cmAddLinkToHotlist:
        if (const auto target = targetURL())
            addToHotlist(*target);
        break;
    case cmClipView:
        clipView();
        break;
    default:
        return false;
    }
    return true;
}

/// The digits are laid out as on the keypad. The keys for paging are changed and left to the scroll bar.
bool TURLView::obeyKey(KeyDownEvent& key)
{
    switch (toUpper(key.charCode())) {
    case 'Z':
        // The flag must be set before the activation that follows, which is otherwise that of
        // Enter.
        compatUserAgent = true;
        [[fallthrough]];
    case '\r':
    case '6':
    case 'L':
        return obeyCommand(cmActivateAnchor);
    case '\t':
    case '2':
    case 'J':
        return obeyCommand(cmNextAnchor);
    case '8':
    case 'K':
        return obeyCommand(cmPrevAnchor);
    case '4':
    case 'H':
        return obeyCommand(cmPriorDocument);
    case '9':
        // The caller's event is changed in place, and false keeps it from being cleared, so it
        // travels on as Page Up.
        key.keyCode = kbPgUp;
        return false;
    case '3':
    case ' ':
        key.keyCode = kbPgDn;
        return false;
    case '7':
        // At the top already, nothing moves, and a horizontal offset is kept.
        if (delta.y != 0)
            scrollTo(0, 0);
        return true;
    case '1':
        // With 100 lines and 20 rows the last top line is 80. For a document shorter than the view
        // the difference is negative, and nothing scrolls.
        if (delta.y < limit.y - size.y)
            scrollTo(0, limit.y - size.y);
        return true;
    default:
        // Shift-Tab is recognized by its key code, not by its character.
        return key.keyCode == kbShiftTab && obeyCommand(cmPrevAnchor);
    }
}

void TURLView::showInformation()
{
    constexpr int height = 8;
    const auto target = targetURL(true);
    const std::string address = target ? target->displayable() : "";

    TDialog dialog(dialogStrip(height, screenRowOf(*this) > height + 2), "Information");
    const int right = dialog.size.x - 3;
    auto* const bar = dialog.emplace<TScrollBar>({right, 1, right + 1, 5});
    auto* const list = dialog.emplace<TListBoxH>({3, 1, right, 5}, bar, nullptr, 0);
    list->newList(informationLines(objectType(currentRegion(), target), address));
    if (target)
        addButtons(dialog, {11, 6}, 22, {okButton, {"~P~aste", cmYes}, cancelButton});
    else
        addButtons(dialog, {(dialog.size.x - buttonWidth) / 2, 6}, 0, {{okButton.title, cmCancel}});

    if (runModal(dialog) == cmYes)
        addToClipboard(addressForScreen(address));
}
