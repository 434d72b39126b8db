/// Sets text into lines by the paragraph styles, writes them to the line file, and gives regions their
/// offsets. A failing write is a fatal stop.
#pragma once

#include "render/document/style.h"
#include "render/window/rendering.h"

class LineBreaker {
public:
    LineBreaker(Rendering& target, int viewWidth);

    void setStyle(const HTStyle* next);
    void endParagraph();
    void putText(std::string_view text);

    /// The region begins, or ends, before the next character. Its offsets are set when that line is written,
    /// for until then the word at hand may still move to another line.
    void markStart(TRegion& region);
    void markEnd(TRegion& region);

    /// Writes the last line.
    void finish();

private:
    struct Mark {
        TRegion* region = nullptr;
        int column = 0;
        bool isEnd = false;
    };

    int length() const { return static_cast<int>(curLine.size()); }
    int styleIndent() const;
    int room() const { return width - (indent + styleIndent() + length() + layout().rightMargin); }
    int alignedIndent(int textLength) const;
    const HTStyle& layout() const { return style ? *style : unstyled; }

    void breakParagraph(int lineEnds);
    size_t putOrdinaryRun(std::string_view text);
    void putChar(char c);
    void putTab();
    void split_line(int position);
    void writeLine(int kept, int restStart);
    void settleMarks(int kept, int restStart);

    Rendering& rendering;
    const int width;
    const HTStyle* style = nullptr;

    std::string curLine;
    int indent = 0;     ///< What tabs have added to the style's.
    int wrapColumn = 0; ///< The last blank's.
    PagedArray<Mark> marks;

    bool paragraphStart = true;
    bool afterBlank = true;
    bool keepBlanks = false;
    bool spacingToggle = false;
};
