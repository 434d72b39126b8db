/*
 * Draws the menu bar and, once it is entered, reads events in a loop of its own until a command is
 * picked or the user leaves. TMenuBar::handleEvent() decides which events start a Session; the
 * Session sorts keys, mouse and commands to its helpers, and replaces the pulled-down TMenuBox
 * through highlight(). A picked item is posted as a command event, to be handled after the loop
 * ends. The box draws and finds items but takes no keys or mouse events itself.
 */
#include "ui/menu.h"

#include "ui/frame.h"
#include "ui/program.h"

#include <utility>

namespace {

constexpr int none = -1;

template <class Entry, class Predicate>
int indexWhere(const std::vector<Entry>& entries, Predicate matches)
{
    const auto found = std::find_if(entries.begin(), entries.end(), matches);
    return found == entries.end() ? none : static_cast<int>(found - entries.begin());
}

bool canPick(const TMenuItem& item)
{
    return !item.isSeparator() && TView::commandEnabled(item.command);
}

// A pulled-down menu. It refers to the bar's items without copying them, so they must outlive it.
class TMenuBox : public TView {
public:
    TMenuBox(const TRect& bounds, const std::vector<TMenuItem>& menuItems) : TView(bounds), items(menuItems)
    {
        state |= sfShadow;
    }

    static TPoint sizeFor(const std::vector<TMenuItem>& items)
    {
        // "Open" with the hint "F3" needs 4 + 2 + 2 = 8 columns, and 14 with an indent of 3 on
        // both sides. The two extra rows hold the border.
        int width = 0;
        for (const TMenuItem& item : items)
            width =
                std::max(width, cstrlen(item.name) + (item.hint.empty() ? 0 : cstrlen(item.hint) + hintGap));
        return {width + 2 * textIndent, static_cast<int>(items.size()) + 2};
    }

    const TMenuItem& currentItem() const { return items[current]; }

    void highlight(int item)
    {
        current = item;
        drawView();
    }

    /// Goes to the next item up or down from a place, around the ends and past separators.
    void step(int from, int direction)
    {
        // Adding the count keeps the remainder from going negative: step(-1, 1) begins at the
        // first item, step(0, -1) at the last. The menu needs an item that is no separator, or the
        // loop does not end.
        const int count = static_cast<int>(items.size());
        do
            from = (from + direction + count) % count;
        while (items[from].isSeparator());
        highlight(from);
    }

    int itemAt(TPoint global) const
    {
        const TPoint place = makeLocal(global);
        // The border rows are left out first, so y - 1 is a valid index when the separator test
        // uses it.
        return getExtent().grown(-2, -1).contains(place) && !items[place.y - 1].isSeparator() ? place.y - 1
                                                                                              : none;
    }

    void draw() override
    {
        constexpr std::string_view separator = "\xC3\xC4\xB4";
        drawRow(0, singleBox.top, nullptr);
        for (int y = 1; const TMenuItem& item : items)
            drawRow(y++, item.isSeparator() ? separator : singleBox.middle, &item);
        drawRow(size.y - 1, singleBox.bottom, nullptr);
    }

    void handleEvent(TEvent& event) override
    {
        if (event.isBroadcast(cmCommandSetChanged))
            drawView();
    }

    const std::vector<TMenuItem>& items;
    int current = 0;

private:
    static constexpr int textIndent = 3;
    static constexpr int hintGap = 2;

    void drawRow(int y, std::string_view border, const TMenuItem* item)
    {
        TDrawBuffer row;
        row.moveChar(0, ' ', getColor(ColorRole::MenuText), size.x);
        moveBoxRow(row, 1, size.x - 2, border, getColor(ColorRole::MenuText));
        if (item && !item->isSeparator()) {
            const MenuColors colors = menuColors(item == &currentItem(), canPick(*item));
            row.moveChar(2, ' ', colors.text, size.x - 4);
            row.moveCStr(textIndent, item->name, colors.text, colors.shortcut);
            // The hint ends 3 columns before the right edge: in a box of 14, "F3" starts at 9.
            row.moveStr(size.x - textIndent - cstrlen(item->hint), item->hint, colors.text);
        }
        writeLine(0, y, size.x, 1, row);
    }
};

} // namespace

/// The time from opening the bar until a command is picked or the user leaves.
class TMenuBar::Session {
public:
    explicit Session(TMenuBar& menuBar) : bar(menuBar) {}

    void run(TEvent event)
    {
        highlight(0, false);
        // cmMenu within a session means leaving, so handling the event that opened the bar would
        // close it at once.
        if (!event.isCommand(cmMenu))
            handle(event);
        while (!finished) {
            TProgram::application->awaitEvent(event);
            handle(event);
        }
        highlight(none, false);
    }

private:
    void highlight(int menu, bool pulledDown)
    {
        bar.highlighted = menu;
        bar.drawView();
        // The old box goes even when the same menu is opened again, so the new one starts at its
        // first item.
        bar.owner->destroy(std::exchange(box, nullptr));
        if (!pulledDown)
            return;
        const std::vector<TMenuItem>& items = bar.menus[menu].items;
        const TPoint extent = TMenuBox::sizeFor(items);
        // The box is placed in the owner's coordinates. With a title at column 70, a box 20 wide
        // would start at 69; in an owner of 80 columns it moves left to 60 to fit.
        const TPoint corner{
            confine(bar.origin.x + bar.titleRect(menu).a.x - 1, 0, bar.owner->size.x - extent.x),
            bar.origin.y + 1};
        box = bar.owner->emplace<TMenuBox>({corner, corner + extent}, items);
    }

    void pick(const TMenuItem& item)
    {
        // A disabled item or a separator leaves the menu open.
        if (!canPick(item))
            return;
        putEvent(TEvent::command(item.command));
        finished = true;
    }

    void handle(TEvent& event)
    {
        if (event.what == evKeyDown && !moveByKey(ctrlToArrow(event.keyDown.keyCode)))
            chooseByKey(event.keyDown);
        else if (event.what & (evMouseDown | evMouseMove | evMouseUp))
            handleMouse(event);
        else if (event.what & evCommand)
            handleCommand(event);
    }

    /// The status line has turned a key into this command, or else a view posted it.
    void handleCommand(TEvent& event)
    {
        const uint16_t command = event.message.command;
        if (command == cmMenu)
            finished = true;
        else if (const TMenuItem* item = bar.findItem(&TMenuItem::command, command))
            pick(*item);
        else
            bar.owner->handleEvent(event);
    }

    bool moveByKey(uint16_t keyCode)
    {
        const int count = static_cast<int>(bar.menus.size());
        // The neighbour is pulled down if a box is open now; otherwise just its title lights up.
        // Left from menu 0 of 5 gives (0 + 5 - 1) % 5 = 4.
        if (keyCode == kbLeft || keyCode == kbRight)
            highlight((bar.highlighted + count + (keyCode == kbLeft ? -1 : 1)) % count, box);
        else if (keyCode == kbEsc)
            finished = true;
        else if (!box && (keyCode == kbDown || keyCode == kbEnter))
            highlight(bar.highlighted, true);
        else if (box && (keyCode == kbUp || keyCode == kbDown))
            box->step(box->current, keyCode == kbUp ? -1 : 1);
        else if (box && keyCode == kbHome)
            box->step(-1, 1);
        else if (box && keyCode == kbEnd)
            box->step(0, -1);
        else if (box && keyCode == kbEnter)
            pick(box->currentItem());
        else
            return false;
        return true;
    }

    void chooseByKey(const KeyDownEvent& key)
    {
        const char letter = upperCase(key.charCode());
        // Key codes are tried before letters. A letter then means an item when a box is open, and
        // a title when none is.
        if (const int menu = bar.menuWithKey(key.keyCode); menu != none) {
            highlight(menu, true);
        } else if (const TMenuItem* item = bar.findItem(&TMenuItem::keyCode, key.keyCode)) {
            pick(*item);
        } else if (letter && box) {
            const auto answers = [=](const TMenuItem& each) {
                // Testing canPick() here lets a later enabled item answer when a disabled one has
                // the same letter.
                return hotKey(each.name) == letter && canPick(each);
            };
            if (const int index = indexWhere(box->items, answers); index != none)
                pick(box->items[index]);
        } else if (letter) {
            const auto answers = [=](const TSubMenu& each) { return hotKey(each.name) == letter; };
            if (const int index = indexWhere(bar.menus, answers); index != none)
                highlight(index, true);
        }
    }

    void handleMouse(const TEvent& event)
    {
        const TPoint where = event.mouse.where;
        const int menu = bar.menuAt(where);
        const int item = box ? box->itemAt(where) : none;
        const bool onOpenTitle = box && menu == bar.highlighted;
        // A press on a closed title opens it, and its release leaves it open. A second press on
        // that title sets this flag, so releasing there closes the menu; dragging to another title
        // clears it again.
        if (event.what == evMouseDown)
            closesOnRelease = onOpenTitle;

        if (item != none) {
            box->highlight(item);
            if (event.what == evMouseUp)
                pick(box->currentItem());
        } else if (onOpenTitle) {
            finished = event.what == evMouseUp && closesOnRelease;
        } else if (menu != none) {
            closesOnRelease = false;
            highlight(menu, true);
        } else if (event.what == evMouseDown && !(box && box->mouseInView(where))) {
            // A press on the box's border or on a separator does not come here and leaves the menu
            // open.
            finished = true;
        }
    }

    TMenuBar& bar;
    TMenuBox* box = nullptr;
    bool closesOnRelease = false;
    bool finished = false;
};

MenuColors menuColors(bool selected, bool enabled)
{
    using enum ColorRole;
    const auto attribute = [](ColorRole role) { return attributeOf(role, wpBlueWindow); };
    if (enabled)
        return {attribute(selected ? MenuSelected : MenuText),
                attribute(selected ? MenuSelectedShortcut : MenuShortcut)};
    const uint8_t dimmed = attribute(selected ? MenuSelectedDisabled : MenuDisabled);
    return {dimmed, dimmed};
}

TMenuBar::TMenuBar(const TRect& bounds, std::vector<TSubMenu> subMenus)
    : TView(bounds), menus(std::move(subMenus))
{
    // Lets the bar see keys before the focused view does, so shortcuts work while another view has
    // the focus.
    options |= ofPreProcess;
    growMode = gfGrowHiX;
}

TRect TMenuBar::titleRect(int menu) const
{
    // Titles lie side by side with a blank on each side: two names of 4 letters take columns 1 to
    // 6 and 7 to 12.
    const int left = menu == 0 ? 1 : titleRect(menu - 1).b.x;
    return {left, 0, left + cstrlen(menus[menu].name) + 2, 1};
}

int TMenuBar::menuAt(TPoint global) const
{
    for (int menu = 0; menu < std::ssize(menus); ++menu)
        if (titleRect(menu).contains(makeLocal(global)))
            return menu;
    return none;
}

int TMenuBar::menuWithKey(uint16_t keyCode) const
{
    // Events that are no key come in as kbNoKey, which must not match a menu without a key.
    return indexWhere(menus,
                      [=](const TSubMenu& menu) { return keyCode != kbNoKey && menu.keyCode == keyCode; });
}

const TMenuItem* TMenuBar::findItem(uint16_t TMenuItem::*field, uint16_t value) const
{
    // The first match in menu order wins. The value 0 matches nothing, so a search without a key
    // or command does not find items that lack one.
    for (const TSubMenu& menu : menus)
        for (const TMenuItem& item : menu.items)
            if (value && item.*field == value)
                return &item;
    return nullptr;
}

void TMenuBar::draw()
{
    TDrawBuffer row;
    row.moveChar(0, ' ', getColor(ColorRole::MenuText), size.x);
    for (int menu = 0; menu < std::ssize(menus); ++menu) {
        const TRect title = titleRect(menu);
        const MenuColors colors = menuColors(menu == highlighted, true);
        row.moveChar(title.a.x, ' ', colors.text, title.width());
        row.moveCStr(title.a.x + 1, menus[menu].name, colors.text, colors.shortcut);
    }
    writeLine(0, 0, size.x, 1, row);
}

void TMenuBar::handleEvent(TEvent& event)
{
    const uint16_t keyCode = event.what == evKeyDown ? event.keyDown.keyCode : uint16_t{kbNoKey};
    const TMenuItem* const item = findItem(&TMenuItem::keyCode, keyCode);
    // run() works on a copy of the event and returns when the menu closes. An item's key also
    // works without opening the bar; if the item is disabled, the event stays uncleared for other
    // views.
    if (event.isCommand(cmMenu) || menuWithKey(keyCode) != none ||
        (event.what == evMouseDown && menuAt(event.mouse.where) != none))
        Session(*this).run(event);
    else if (item && canPick(*item))
        putEvent(TEvent::command(item->command));
    else
        return;
    clearEvent(event);
}
