/// The menu bar and its pull-down menus. A tilde on each side marks the letter that picks an entry.
#pragma once

#include "ui/view.h"

#include <string>
#include <vector>

/// An item without a name, `{}`, is a separator line.
struct TMenuItem {
    std::string name = {};
    uint16_t command = 0;
    uint16_t keyCode = kbNoKey; ///< Issues the command while the menu is closed.
    std::string hint = {};      ///< Shown at the right.

    bool isSeparator() const { return name.empty(); }
};

struct TSubMenu {
    std::string name;
    uint16_t keyCode = kbNoKey; ///< Opens it.
    std::vector<TMenuItem> items;
};

struct MenuColors {
    uint8_t text;
    uint8_t shortcut;
};

/// The colours of an entry in a menu or on the status line.
MenuColors menuColors(bool selected, bool enabled);

/// Opens on cmMenu, on a menu's key and on a click, and posts the command that was picked.
class TMenuBar : public TView {
public:
    TMenuBar(const TRect& bounds, std::vector<TSubMenu> subMenus);

    void draw() override;
    void handleEvent(TEvent& event) override;

private:
    class Session;

    TRect titleRect(int menu) const;
    int menuAt(TPoint global) const;
    int menuWithKey(uint16_t keyCode) const;
    const TMenuItem* findItem(uint16_t TMenuItem::*field, uint16_t value) const;

    std::vector<TSubMenu> menus;
    int highlighted = -1;
};
