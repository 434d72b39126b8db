#include "ui/status_line.h"

#include "ui/menu.h"

#include <utility>

namespace {

int widthOf(const TStatusItem& item)
{
    return item.text.empty() ? 0 : cstrlen(item.text) + 2;
}

} // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusItem> statusItems)
    : TView(bounds), items(std::move(statusItems))
{
    growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

void TStatusLine::draw()
{
    TDrawBuffer row;
    row.moveChar(0, ' ', getColor(ColorRole::MenuText), size.x);
    for (int x = 0; const TStatusItem& item : items) {
        const MenuColors colors = menuColors(&item == pressed, commandEnabled(item.command));
        row.moveChar(x, ' ', colors.text, widthOf(item));
        row.moveCStr(x + 1, item.text, colors.text, colors.shortcut);
        x += widthOf(item);
    }
    writeLine(0, 0, size.x, 1, row);
}

const TStatusItem* TStatusLine::itemAt(TPoint global) const
{
    for (int x = 0; const TStatusItem& item : items) {
        if (TRect(x, 0, x + widthOf(item), 1).contains(makeLocal(global)))
            return &item;
        x += widthOf(item);
    }
    return nullptr;
}

void TStatusLine::trackMouse(TEvent& event)
{
    do {
        pressed = itemAt(event.mouse.where);
        drawView();
    } while (mouseEvent(event, evMouseMove));
    pressed = nullptr;
    drawView();
    const TStatusItem* const item = itemAt(event.mouse.where);
    event = item && commandEnabled(item->command) ? TEvent::command(item->command) : TEvent();
}

void TStatusLine::handleEvent(TEvent& event)
{
    if (event.what == evMouseDown)
        trackMouse(event);
    else if (event.isBroadcast(cmCommandSetChanged))
        drawView();
    for (const TStatusItem& item : items)
        if (item.keyCode != kbNoKey && event.isKey(item.keyCode) && commandEnabled(item.command))
            event = TEvent::command(item.command);
}
