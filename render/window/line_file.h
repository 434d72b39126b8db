/// The line file: a document formatted for one width, in a temporary file that lasts as long as its view.
///
/// It is a plain sequence of records, one for each line of the screen: the indent and the length, both 16
/// bits wide and little-endian, then the text in the screen's code. A character is known by its offset in
/// the file. The lines are appended once; afterwards only their characters may change.
#pragma once

#include "base/temp_name.h"
#include "ui/paged_array.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

using Offset = int32_t;

struct Line {
    int indent = 0;
    std::string_view text; ///< Good until the file is used again.
    Offset textOffset = 0;
};

class LineFile {
public:
    static constexpr int headerSize = 4;

    LineFile();

    /// A line file that cannot be written means that the temporary disk fails: the program stops.
    [[noreturn]] static void stopForAFailedWrite();

    const std::string& name() const { return lineName.name(); }
    int lineCount() const { return static_cast<int>(lineIndex.size()); }

    /// Where a line's record begins; for the line behind the last, the end of the file.
    Offset recordOffset(int line) const { return line < lineCount() ? lineIndex[line] : endOffset; }
    Offset textOffset(int line) const { return recordOffset(line) + headerSize; }
    /// The last line that begins at or before the offset.
    int lineAt(Offset offset) const;

    /// Lines are written in batches, so a failure may show only in a later call or in finish().
    [[nodiscard]] bool append(int indent, std::string_view text);
    [[nodiscard]] bool finish();

    /// Nothing when the file cannot be read. The lines that follow are read along with it.
    std::optional<Line> read(int line);

    /// Replaces the characters from `at` on, stepping over the headers between them, and moves `at` behind
    /// them. What does not fit before `end` is dropped.
    [[nodiscard]] bool overwrite(Offset& at, Offset end, std::string_view text);

private:
    bool fetch(Offset start, Offset end);

    TTempName lineName;
    File file;
    PagedArray<Offset> lineIndex;
    Offset endOffset = 0;

    /// A piece of the file: first what is still to be written, later what was read last.
    std::array<char, 4096> buffer;
    Offset bufferOffset = 0;
    Offset bufferEnd = 0;
};
