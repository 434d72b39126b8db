/*
 * Gives the document tests their common ground: it renders HTML into a document, writes the
 * document's records out as one line of text, and frees all documents when a test ends. Expected
 * results can thus be written as short strings, with text as it is and other records in angle
 * brackets. Shortage separately puts the memory reserve into a chosen state while it lives.
 */
#include "tests/render/document/document_fixture.h"

#include "base/memory.h"
#include "base/settings.h"
#include "base/text.h"
#include "render/document/converters.h"

#include <algorithm>

namespace {

std::string describe(const HTChildAnchor* anchor)
{
    constexpr std::string_view directory = "http://h/d/";
    std::string address = HTAnchor_address(HTAnchor_followMainLink(anchor));
    if (address.starts_with(directory))
        address.erase(0, directory.size());
    const HTAtom* type = anchor->mainLink.type;

    std::string words;
    for (std::string_view word :
         {anchor->tag.view(), type ? type->name.view() : "", std::string_view(address)})
        if (!word.empty())
            words += joined({" ", word});
    return words;
}

// The kind's value is itself the printed character, so a style record for Normal becomes "<S
// Normal>". Input fields add their type, maximum length, size and state, in that order.
std::string describe(const Record& record)
{
    if (record.kind == RecordKind::Text)
        return std::string(record.text);
    std::string words = {'<', static_cast<char>(record.kind)};
    if (record.style)
        words += joined({" ", record.style->name});
    if (const InputFields& input = record.input; record.kind == RecordKind::Input)
        words += formatted(" %c %d %d %d", static_cast<char>(input.type), input.maxLength, input.size,
                           input.state);
    if (record.anchor)
        words += describe(record.anchor);
    return words + '>';
}

} // namespace

DocumentTest::DocumentTest()
{
    showmetas = 0;
}

DocumentTest::~DocumentTest()
{
    freeAllDocuments();
}

// The presenting stream is a temporary, destroyed before the document is fetched. The result
// belongs to the document list and is gone after freeAllDocuments().
HText* DocumentTest::render(std::string_view html, std::string_view address)
{
    const AnchorRef<HTAnchor> anchor = HTAnchor_findAddress(address);
    HTMLPresent({}, anchor->parent, nullptr)->write(html);
    HText* text = HTAnchor_document(anchor->parent);
    text->isNew = false;
    return text;
}

std::string DocumentTest::recordsOf(std::string_view html)
{
    // Every rendering here starts with these two records, so they are checked once and cut off to
    // keep the expected strings short.
    constexpr std::string_view opening = "<S (Unstyled)><S Normal>";
    // The description is a copy and must be taken before the documents are freed.
    const std::string records = describe(render(html));
    freeAllDocuments();
    EXPECT_TRUE(records.starts_with(opening));
    return records.substr(opening.size());
}

void DocumentTest::expectRecords(std::initializer_list<Case> cases)
{
    for (const Case& row : cases)
        EXPECT_EQ(recordsOf(row.html), row.records) << row.html;
}

std::string describe(const HText* text)
{
    std::string description;
    RecordReader reader(text->records);
    // A read error ends the text just as the end record does, so a damaged document shows up as a
    // description that is too short.
    for (Record record;
         (record = reader.next()).kind != RecordKind::End && record.kind != RecordKind::ReadError;)
        description += describe(record);
    // Hard spaces become visible and can't be mistaken for ordinary ones in a failure message.
    std::ranges::replace(description, hardSpace, '~');
    return description;
}

// Fills the reserve first, so that the number of releases alone decides how much is left; 0 leaves
// it as filled. The check state is set last, once that level is reached.
Shortage::Shortage(int blocks)
{
    const BusyLock busy;
    fillReserve();
    for (int i = 0; i < blocks; ++i)
        ReleaseSomeMemory();
    heapCheckState = 1;
}

Shortage::~Shortage()
{
    // Resets the check state before the reserve is freed, the reverse of the constructor's order.
    heapCheckState = 0;
    freeReserve();
}
