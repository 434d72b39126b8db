#include "ui/static_text.h"

#include "ui/word_wrap.h"

TStaticText::TStaticText(const TRect& bounds, std::string_view initialText) : TView(bounds), text(initialText)
{
}

void TStaticText::draw()
{
    const uint8_t color = getColor(ColorRole::StaticText);
    std::string_view rest = text;
    bool centred = false;
    for (int y = 0; y < size.y; ++y) {
        if (rest.starts_with('\003')) {
            centred = true;
            rest.remove_prefix(1);
        }
        const std::string_view before = rest;
        const std::string_view row = takeRow(rest, size.x);
        writeChar(0, y, ' ', color, size.x);
        writeStr(centred ? (size.x - static_cast<int>(row.size())) / 2 : 0, y, row, color);
        if (before.substr(row.size()).starts_with('\n'))
            centred = false;
    }
}

void TVarText::setText(std::string_view newText)
{
    text = newText;
    drawView();
}

TLabel::TLabel(const TRect& bounds, std::string_view title, TView* control)
    : TStaticText(bounds, title), link(control)
{
    options |= ofPreProcess | ofPostProcess;
}

void TLabel::draw()
{
    const uint8_t color =
        getColor(link && link->getState(sfFocused) ? ColorRole::LabelLit : ColorRole::StaticText);
    TDrawBuffer row;
    row.moveChar(0, ' ', color, size.x);
    row.moveCStr(1, text, color, getColor(ColorRole::LabelShortcut));
    writeLine(0, 0, size.x, 1, row);
}

void TLabel::handleEvent(TEvent& event)
{
    if (link && (event.what == evMouseDown || isHotKey(event, text))) {
        link->select();
        clearEvent(event);
    } else if (event.isBroadcast(cmReceivedFocus) || event.isBroadcast(cmReleasedFocus)) {
        drawView();
    }
}

std::string plainLabel(std::string_view text)
{
    std::string label(text);
    std::replace(label.begin(), label.end(), '~', '-');
    return label;
}
