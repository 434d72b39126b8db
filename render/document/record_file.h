/// The record file: a parsed document, independent of any window, in a temporary file of this run.
///
/// The file stays open for as long as its document lives, and is read only through that descriptor, never
/// again by its name: whatever may since have taken the name in a shared directory is never read, and on a
/// file system that numbers its files only while they are cached, the file is still the one that was made.
///
/// It holds text in the screen's code, in which an ESC is written twice, and records: ESC, a letter, and a
/// payload. Numbers are 32 bits wide and little-endian. Styles and anchors are written as indexes into
/// tables that stay in memory, and the anchors live as long as the RecordFile does.
#pragma once

#include "WWW/anchor.h"
#include "base/fatal.h"
#include "base/temp_name.h"
#include "platform/files.h"
#include "render/document/style.h"
#include "ui/paged_array.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The letter of each record, and what follows it.
enum class RecordKind : char {
    Style = 'S', ///< style
    Paragraph = 'P',
    BeginAnchor = 'A', ///< anchor
    EndRegion = 'a',   ///< Ends a link, a control or the field of a list.
    BeginForm = 'F',   ///< anchor, which leads to the action and has the method as its link's type
    EndForm = 'f',
    BeginSelect = 'Z',
    Option = 'O',         ///< anchor, whose tag is the label in the screen's code, ready to be shown
    SelectedOption = 'o', ///< likewise
    EndOptions = 'z',     ///< The list's field follows.
    Input = 'I',          ///< type letter, anchor, maxLength, size, state

    // What else a reader comes upon.
    Text = 0,
    End,
    ReadError,
};

/// What a region of the text is. An Input record has any letter but the first three.
enum class ControlType : char {
    None = 0,
    Link = 'A',
    Select = 'S',
    Button = 'b',
    Checkbox = 'c',
    File = 'f',
    Hidden = 'h',
    Image = 'i',
    Password = 'p',
    Radio = 'r',
    Reset = 'R',
    Submit = 's',
    Text = 't',
    TextArea = 'T',
};

struct InputFields {
    ControlType type = ControlType::None;
    int32_t maxLength = 0; ///< A text area's columns.
    int32_t size = 0;
    int32_t state = 0; ///< 1 when checked; a text area's rows.
};

/// The widest field that a page's control is given, in characters: a text area's most columns.
constexpr int32_t maxFieldWidth = 72;
constexpr int32_t maxTextAreaRows = 200;

/// The least and the most of an Input record's numbers that the writer writes. A reader holds what it
/// takes to them, because a damaged file may hold any number. Sizes are left out: no reader keeps them.
struct InputBounds {
    int32_t leastLength = INT32_MIN;
    int32_t mostLength = INT32_MAX;
    int32_t leastState = 0;
    int32_t mostState = 1;
};

/// None for a type that no Input record has: a link, and a list, whose field follows its options.
constexpr std::optional<InputBounds> writtenBounds(ControlType type)
{
    switch (type) {
    case ControlType::TextArea:
        return InputBounds{1, maxFieldWidth, 1, maxTextAreaRows};
    case ControlType::Button:
    case ControlType::Checkbox:
    case ControlType::File:
    case ControlType::Hidden:
    case ControlType::Image:
    case ControlType::Password:
    case ControlType::Radio:
    case ControlType::Reset:
    case ControlType::Submit:
    case ControlType::Text:
        return InputBounds{};
    default:
        return std::nullopt;
    }
}

/// A record, or a run of text. Only the fields of its kind are set.
struct Record {
    RecordKind kind = RecordKind::End;
    std::string_view text = {}; ///< Never empty, and with each ESC once. Good until the next read.
    const HTStyle* style = nullptr;
    HTChildAnchor* anchor = nullptr;
    InputFields input = {};
};

/// Makes the file, keeps it open, and removes it in the end. Writes are batched; one that fails is a fatal
/// stop. So that no page can fill the disk, the file takes no more at a size beyond what a view can show, and
/// ends the load.
class RecordFile {
public:
    RecordFile();

    const std::string& name() const { return tempName.name(); }
    bool takesWrites() const { return buffer != nullptr; }

    /// Takes text in the local code (see char_map.h).
    void putText(std::string_view text);
    void HText_putrec(RecordKind kind);
    void putStyle(const HTStyle* style);
    void putAnchor(RecordKind kind, HTChildAnchor* anchor);
    void putInput(HTChildAnchor* anchor, const InputFields& fields);

    /// Writes what is left, and gives up the buffer. The descriptor stays, for the readers. Later writes are
    /// dropped.
    void close();

private:
    friend class RecordReader;

    /// Whose write is reported when the disk fails.
    struct Writer {
        const char* tag;
        const char* name;
        Fatal code;
    };
    static const Writer recordWriter, referenceWriter, textWriter, inputWriter;

    void put(std::string_view bytes, const Writer& writer);
    void putNumber(uint32_t number, const Writer& writer);
    void HText_writecp(uint32_t reference) { putNumber(reference, referenceWriter); }
    uint32_t indexOf(HTChildAnchor* anchor);
    void flush(const Writer& writer);
    void cutOff();
    [[noreturn]] void fail(const Writer& writer) const;

    TTempName tempName;
    File file;
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
    size_t written = 0;
    std::vector<const HTStyle*> styles;
    PagedArray<ChildRef> anchors;
};

/// Reads a closed record file from its start, at an offset of its own, so that readers may take turns. The
/// RecordFile must outlive the reader.
class RecordReader {
public:
    explicit RecordReader(const RecordFile& source);

    /// Unknown records are skipped, and one that is cut short counts as the end. A file that someone emptied
    /// reads as an empty one.
    Record next();

private:
    bool have(size_t count);
    Record takeText();
    Record takeRecord(RecordKind kind);
    uint32_t takeNumber();
    HTChildAnchor* takeAnchor();

    const RecordFile& records;
    std::unique_ptr<char[]> buffer;
    std::string_view unread;
    int64_t offset = 0; ///< Where the next read begins.
    bool failed = false;
};
