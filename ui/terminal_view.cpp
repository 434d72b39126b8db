#include "ui/terminal_view.h"

#include "ui/word_wrap.h"

TTerminal::TTerminal(const TRect& bounds, TScrollBar* horizontalBar, TScrollBar* verticalBar,
                     size_t bufferSize)
    : TScroller(bounds, horizontalBar, verticalBar), capacity(bufferSize)
{
    growMode = gfGrowHiX | gfGrowHiY;
    buffer.reserve(capacity);
}

void TTerminal::write(std::string_view more)
{
    more.remove_prefix(more.size() - std::min(more.size(), capacity));
    if (buffer.size() + more.size() > capacity) {
        const size_t excess = buffer.size() + more.size() - capacity;
        const size_t lineEnd = buffer.find('\n', excess - 1);
        buffer.erase(0, lineEnd == buffer.npos ? excess : lineEnd + 1);
    }
    for (char character : more)
        if (character != '\r')
            buffer += character == '\t' ? ' ' : character;
    showEnd();
}

void TTerminal::showEnd()
{
    setLimit(size.x, rowsNeeded(buffer, size.x));
    scrollTo(0, limit.y);
    drawView();
}

void TTerminal::draw()
{
    const uint8_t color = getColor(ColorRole::ScrollerText);
    std::string_view rest = buffer;
    for (int skipped = 0; skipped < delta.y; ++skipped)
        takeRow(rest, size.x);
    for (int y = 0; y < size.y; ++y) {
        writeChar(0, y, ' ', color, size.x);
        writeStr(0, y, takeRow(rest, size.x), color);
    }
}

void TTerminal::changeBounds(const TRect& bounds)
{
    TScroller::changeBounds(bounds);
    showEnd();
}
