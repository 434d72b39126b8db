#include "render/window/line_breaker.h"

#include "base/text.h"
#include "render/document/char_map.h"

namespace {

void checkWritten(bool written)
{
    if (!written)
        LineFile::stopForAFailedWrite();
}

} // namespace

LineBreaker::LineBreaker(Rendering& target, int viewWidth) : rendering(target), width(viewWidth) {}

void LineBreaker::setStyle(const HTStyle* next)
{
    if (style && next)
        breakParagraph(std::max(next->linesBefore, style->linesAfter));
    if (next)
        keepBlanks = next->keepsBlanks();
    style = next;
}

void LineBreaker::endParagraph()
{
    if (style)
        breakParagraph(std::max(style->linesBefore, style->linesAfter));
}

void LineBreaker::breakParagraph(int lineEnds)
{
    do
        split_line(0);
    while (--lineEnds > 0);
    paragraphStart = true;
}

int LineBreaker::styleIndent() const
{
    return paragraphStart ? layout().firstIndent : layout().leftMargin;
}

void LineBreaker::putText(std::string_view text)
{
    while (!text.empty()) {
        const size_t taken = putOrdinaryRun(text);
        if (taken == 0)
            putChar(text.front());
        text.remove_prefix(std::max<size_t>(taken, 1));
    }
}

/// A short cut for putChar(): takes the characters that fit the line just as they are, and tells how many.
size_t LineBreaker::putOrdinaryRun(std::string_view text)
{
    if (layout().flags & (StyleFlag::Capitals | StyleFlag::LetterSpacing))
        return 0;

    int count = 0;
    for (const char c : text.substr(0, std::max(room(), 0))) {
        if (isControl(c) || (c == ' ' && afterBlank && !keepBlanks))
            break;
        afterBlank = c == ' ';
        wrapColumn = afterBlank ? length() + count : wrapColumn;
        ++count;
    }
    curLine.append(text.data(), count);
    return count;
}

void LineBreaker::putChar(char c)
{
    if (c == ' ') {
        if (afterBlank && !keepBlanks)
            return;
        wrapColumn = length();
    }
    afterBlank = c == ' ' || c == '\n' || c == '\t';
    if (c == '\n')
        return breakParagraph(1);
    if (c == '\t')
        return putTab();

    const HTStyle& rules = layout();
    if (room() <= 0) {
        split_line(rules.wrap ? wrapColumn : 0);
        if (rules.wrap && c == ' ')
            return;
    }

    if (c == hardSpace)
        c = ' ';
    curLine += rules.flags & StyleFlag::Capitals ? toScreenCapital(c) : c;

    if (rules.flags & StyleFlag::LetterSpacing) {
        spacingToggle = !spacingToggle;
        if (spacingToggle)
            putChar(hardSpace);
    }
}

void LineBreaker::putTab()
{
    const HTStyle& rules = layout();
    const int column = indent + styleIndent() + length();

    // Without stops, a tab at the start of a paragraph leads to the hanging indent.
    int stop = rules.tabStops.empty() && paragraphStart ? rules.leftMargin : 0;
    const auto next = std::upper_bound(rules.tabStops.begin(), rules.tabStops.end(), column);
    if (next != rules.tabStops.end() && *next <= width - rules.rightMargin)
        stop = *next;
    if (stop <= column)
        return split_line(0);

    wrapColumn = length();
    if (curLine.empty())
        indent += stop - column;
    else
        curLine.append(stop - column, ' ');
}

void LineBreaker::markStart(TRegion& region)
{
    region.start = 0;
    marks.push_back({&region, length(), false});
}

void LineBreaker::markEnd(TRegion& region)
{
    if (curLine.empty() && region.start > 0)
        region.end = rendering.lineFile.textOffset(rendering.lineFile.lineCount());
    else
        marks.push_back({&region, length(), true});
}

void LineBreaker::finish()
{
    // The blank gives the regions at the very end a character to lie before.
    putChar(hardSpace);
    writeLine(length(), length());
    checkWritten(rendering.lineFile.finish());
}

/// Ends the line at the position, or behind its text for 0. The blanks around the break are dropped.
void LineBreaker::split_line(int position)
{
    int kept = position > 0 ? position : length();
    int restStart = kept;
    while (restStart < length() && curLine[restStart] == ' ')
        ++restStart;
    while (kept > 0 && curLine[kept - 1] == ' ')
        --kept;
    writeLine(kept, restStart);
}

int LineBreaker::alignedIndent(int textLength) const
{
    const int left = indent + styleIndent();
    const int spare = width - (textLength + styleIndent() + layout().rightMargin);
    switch (layout().align) {
    case Alignment::Right:
        return left + spare;
    case Alignment::Center:
        return left + spare / 2;
    default:
        return left;
    }
}

/// Writes the first `kept` characters, and begins the next line with those from `restStart` on.
void LineBreaker::writeLine(int kept, int restStart)
{
    const int lineIndent = alignedIndent(kept);
    checkWritten(rendering.lineFile.append(lineIndent, std::string_view(curLine).substr(0, kept)));
    rendering.widestLine = std::max(rendering.widestLine, lineIndent + kept);
    settleMarks(kept, restStart);

    curLine.erase(0, restStart);
    indent = 0;
    wrapColumn = 0;
    paragraphStart = false;
}

/// Turns the marks in the line just written into offsets; the others go on to the next line. So a named place
/// at the end of a line belongs to the text that follows it.
void LineBreaker::settleMarks(int kept, int restStart)
{
    const LineFile& file = rendering.lineFile;
    const Offset text = file.textOffset(file.lineCount() - 1);
    const Offset nextText = file.textOffset(file.lineCount());

    // An empty line changes nothing for the marks in column 0, of which a page can pile up thousands.
    size_t waiting = kept > 0 ? 0 : marks.size();
    while (waiting > 0 && marks[waiting - 1].column > 0)
        --waiting;

    for (size_t index = waiting; index < marks.size(); ++index) {
        const auto [region, column, isEnd] = marks[index];
        const bool endsBegunRegion = isEnd && region->start > 0;
        if (column < kept || (endsBegunRegion && column == kept))
            (isEnd ? region->end : region->start) = text + column;
        else if (endsBegunRegion && column <= restStart)
            region->end = nextText;
        else
            marks[waiting++] = {region, std::max(column - restStart, 0), isEnd};
    }
    while (marks.size() > waiting)
        marks.pop_back();
}
