/*
 * Checks FormatHTML, which sets the text of an HText document into the lines, regions and controls
 * of a Rendering. A test fills the fixture's document through write() or writeForm(), runs
 * format() at some width and compares the outcome or the messages. Each write() starts a new
 * document and drops the former rendering, so format() has to follow before the rendering is
 * looked at. Later tests cut the work short by memory, the Esc key, a damaged record file or a
 * full disk.
 */
#include "render/window/formatter.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "render/document/converters.h"
#include "tests/support/desktop.h"

#include <sys/resource.h>

#include <csignal>

namespace {

using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::HasSubstr;

class Formatter : public DesktopTest {
protected:
    ~Formatter() override
    {
        // Members are destroyed only after this body has run, so the lock is given up by hand
        // before the documents are freed.
        document = {};
        freeAllDocuments();
    }

    /// In the text, '<' and '>' begin and end a link.
    void write(const HTStyle* style, std::string_view text)
    {
        rendering.reset();
        document = DocumentLock(HText_new(HTAnchor_newUnlisted("file:///page").get()));
        HText_setStyle(document.get(), style);
        for (char c : text) {
            // Links may nest: '>' ends the innermost open one, and a '<' without its '>' stays
            // open.
            if (c == '<')
                HText_beginAnchor(document.get(), HTAnchor_findChild(document->anchor.get(), "").get());
            else if (c == '>')
                HText_endAnchor(document.get());
            else
                HText_appendCharacter(document.get(), c);
        }
    }

    void write(std::string_view style, std::string_view text)
    {
        write(HTStyleNamed(styleSheet, style), text);
    }

    /// A form that holds one control, whose field reads "field".
    void writeForm(const InputFields& fields)
    {
        write("Normal", "");
        HText_beginForm(document.get(), HTAnchor_findChild(document->anchor.get(), "form").get());
        // The input record stands in for HText_beginAnchor: the text that follows, up to
        // HText_endAnchor, is the control's field.
        HText_cpyInput(document.get(), HTAnchor_findChild(document->anchor.get(), "control").get(), fields);
        HText_appendText(document.get(), "field");
        HText_endAnchor(document.get());
    }

    /// The lines with their indents, from behind the one that the change of style ends.
    Lines format(int width)
    {
        rendering = std::make_unique<Rendering>();
        EXPECT_TRUE(FormatHTML(*document.get(), width, *rendering));
        Lines lines;
        for (int index = 1; index < rendering->lineFile.lineCount(); ++index) {
            const Line line = rendering->lineFile.read(index).value();
            lines.push_back(std::string(line.indent, ' ').append(line.text));
        }
        return lines;
    }

    /// The characters that each region covers.
    Lines regionTexts()
    {
        Lines texts(rendering->regions.count());
        for (int index = 0; index < rendering->lineFile.lineCount(); ++index) {
            const Line line = rendering->lineFile.read(index).value();
            // Regions are ranges of offsets into the line file, where indents take no part. A
            // character inside nested regions is added to each of them, and a region without text
            // keeps its empty string.
            for (int column = 0; column < std::ssize(line.text); ++column)
                for (int region = 0; region < std::ssize(texts); ++region)
                    if (rendering->regions[region].contains(line.textOffset + column))
                        texts[region] += line.text[column];
        }
        return texts;
    }

    DocumentLock document;
    std::unique_ptr<Rendering> rendering;
};

std::string repeated(std::string_view text, int count)
{
    std::string result;
    while (count-- > 0)
        result += text;
    return result;
}

// Normal text runs from column 3 to three short of the width: 16 columns leave 10, which "alpha
// beta" just fills, while "gamma delta" needs 11 and breaks. A word longer than the line is cut,
// at width 12 after 6 letters. The document's last line ends in a blank that the source does not
// have.
TEST_F(Formatter, SetsTextByItsStyle)
{
    // Centring leaves one column out: at width 79, TEN LETTER gets (78 - 10) / 2 = 34 blanks. A
    // glossary's tab leads to column 10, on a new line if the term already reaches past it. The
    // string with \x1B is split because the escape would take the b behind it for another digit.
    const struct {
        const char* style;
        int width;
        const char* text;
        Lines lines;
    } cases[] = {
        {"Normal", 20, "  one   two\n  three", {"   one two", "   three "}},
        {"Normal", 16, "alpha beta gamma delta", {"   alpha beta", "   gamma", "   delta "}},
        {"Normal", 12, "abcdefghijkl m", {"   abcdef", "   ghijkl", "   m "}},
        {"Normal", 14, "ab c\1\1defg", {"   ab", "   c  defg "}},
        {"Normal", 30, "\tb\tc\td\te", {"        b       c       d", "   e "}},
        {"Preformatted", 8, "a  b  cd ef\n\n x", {"a  b  cd", " ef", "", " x "}},
        {"Listing", 20, "a   b", {"a b "}},
        {"Heading1", 79, "ten letter\n", {std::string(34, ' ') + "TEN LETTER", std::string(39, ' ')}},
        // ß and ÿ have no capital in the screen's code.
        {"Heading1",
         40,
         "caf\xE9 m\xFCller na\xEFve \xDF\xFF\n",
         {std::string(9, ' ') + "CAF\x90 M\x9ALLER NA\xD8VE \xE1\x98", std::string(20, ' ')}},
        {"Normal", 30, "caf\xE9 na\xEFve \xDF", {"   caf\x82 na\x8Bve \xE1 "}},
        {"Right", 20, "end\n", {"              end", std::string(17, ' ')}},
        {"List", 20, "first line goes on", {"   first line", "       goes on "}},
        {"Glossary", 30, "term\tone\n\ttwo", {"   term   one", "          two "}},
        {"Glossary", 30, "a long term\tone", {"   a long term", "          one "}},
        {"Example",
         20,
         "a\x1B"
         "b",
         {"a\x1B"
          "b "}},
    };
    for (const auto& [style, width, text, lines] : cases) {
        write(style, text);
        EXPECT_EQ(format(width), lines) << style << ": " << text;
    }
}

TEST_F(Formatter, SpacesLettersOut)
{
    // Static, because the fixture's document, which is handed only a pointer to the style,
    // outlives the test's body.
    static const HTStyle spaced{.name = "Spaced", .SGMLTag = "", .flags = StyleFlag::LetterSpacing};
    write(&spaced, "ab c\n");
    // The blank between the words is spaced out like a letter, so three columns part b from c.
    EXPECT_EQ(format(20)[0], "a b   c");
}

TEST_F(Formatter, WritesRecordsOfIndentLengthAndText)
{
    write("Normal", "Hi");
    format(20);
    EXPECT_EQ(scratch.read(rendering->lineFile.name()), std::string("\0\0\0\0\3\0\3\0Hi ", 11));
}

TEST_F(Formatter, RegionsFollowTheirTextAtEveryWidth)
{
    write("Normal", "some words <a>,<b>,<c>,<d>. then <over> <x<in>y> and <a link that wraps> <>end");
    for (int width = 7; width < 60; ++width) {
        format(width);
        Lines texts = regionTexts();
        // The wrapping link loses a blank wherever a line breaks at one, which differs with the
        // width. It has index 7 because regions count in the order in which they open, as "xiny"
        // before "in" shows.
        std::erase(texts.at(7), ' ');
        EXPECT_THAT(texts, ElementsAre("a", "b", "c", "d", "over", "xiny", "in", "alinkthatwraps", ""))
            << width;
    }
}

TEST_F(Formatter, NamedPlacesMoveOnToTheNextText)
{
    write("Normal", "before<><><>\n\n\nafter");
    format(40);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(rendering->regions[index].start, rendering->lineFile.textOffset(4));
}

TEST_F(Formatter, FindsTheOutermostRegionAtAPlaceAndDropsUnclosedOnes)
{
    write("Normal", "<a<b>c> <>d<e>f<never closed");
    format(40);
    ASSERT_EQ(rendering->regions.count(), 4);
    std::vector<int> found;
    for (int column = 0; column < 8; ++column)
        found.push_back(rendering->regions.firstAt(rendering->lineFile.textOffset(1) + column));
    EXPECT_THAT(found, ElementsAre(0, 0, 0, noRegion, noRegion, 3, noRegion, noRegion));
}

TEST_F(Formatter, StopsSoonAfterTheLastLineItMayMake)
{
    write("Normal", repeated("x\n", 20000));
    EXPECT_THAT(format(40).size(), testing::AllOf(testing::Ge(maxLines), testing::Lt(maxLines + 1024)));
    EXPECT_THAT(messages(), HasSubstr(messageText(Message::FormattingCutShort).substr(0, 20)));
}

TEST_F(Formatter, ShowsLinksBeyondTheLimitAsText)
{
    write("Normal", repeated("<x>", maxRegions + 77) + " end");
    EXPECT_THAT(format(80).back(), HasSubstr("end"));
    EXPECT_EQ(rendering->regions.count(), maxRegions);
    // The limit is the cause here and not memory; "emory" matches that word with a capital or a
    // small letter.
    EXPECT_THAT(messages(),
                testing::AllOf(HasSubstr("77"), HasSubstr("at most " + std::to_string(maxRegions)),
                               testing::Not(HasSubstr("emory is short"))));
}

TEST_F(Formatter, ReportsSkippedItemsOnceWithTheirReason)
{
    const std::pair<LeftOutReason, const char*> cases[] = {
        {LeftOutReason::MemoryShort, "memory is short"},
        {LeftOutReason::PageShare, "the page has used its share of memory"},
        {LeftOutReason::FormAddressTooLong, "the address of their form is too long"},
    };
    for (const auto& [reason, words] : cases) {
        write("Normal", "x");
        // Set by hand, in place of a page that leaves things out. The first format() reports the
        // count and uses it up.
        HTML_skippedItems = 4321;
        HTML_skipReason = reason;
        format(40);
        const std::string report = newMessages();
        EXPECT_THAT(report, testing::AllOf(HasSubstr("4321"), HasSubstr(words))) << words;
        EXPECT_EQ(report.find("emory is short") != report.npos, reason == LeftOutReason::MemoryShort)
            << words;
        format(40);
        EXPECT_THAT(newMessages(), testing::Not(HasSubstr("4321")));
    }
}

TEST_F(Formatter, KeepsTheFirstStretchWhenMemoryIsShort)
{
    write("Normal", "<x>\n" + repeated("x\n", 4999));
    fillReserve();
    // Each slot is cleared as its block is freed, so freeReserve() below does not meet a pointer
    // to freed memory.
    for (int block = 0; block < 5; ++block)
        free(std::exchange(reserveBlocks[block], nullptr));
    // As in the real program, where a full heap leaves nothing to refill the reserve with.
    heapCheckState = 1;
    EXPECT_NEAR(format(40).size(), 512, 2);
    heapCheckState = 0;
    freeReserve();
    // The link stood on the first line, which was kept, yet its region was given up.
    EXPECT_EQ(rendering->regions.count(), 0);
    EXPECT_THAT(messages(), HasSubstr("left out: memory is short"));
}

TEST_F(Formatter, EscEndsItWithWhatThereIs)
{
    write("Normal", repeated("x\n", 5000));
    // Both keys wait before the formatting starts, and the j in front must not hide the Esc.
    screen.type("j");
    screen.press(kbEsc);
    EXPECT_NEAR(format(40).size(), 512, 2);
}

TEST_F(Formatter, TakesNoControlNumbersThatTheWriterNeverWrites)
{
    write("Normal", "");
    HText_beginForm(document.get(), HTAnchor_findChild(document->anchor.get(), "form").get());
    const ChildRef control = HTAnchor_findChild(document->anchor.get(), "list");
    HText_cpyInput(document.get(), control.get(), {ControlType::Select, -3, -1, -5});
    HText_appendText(document.get(), "field");
    HText_endAnchor(document.get());
    format(40);
    ASSERT_EQ(rendering->controls.size(), 1u);
    const TCtrl& made = rendering->controls[0];
    EXPECT_EQ(std::tuple(made.maxLength, made.initialState, made.currentState), std::tuple(0, 0, 0));
}

TEST_F(Formatter, HoldsControlNumbersToWhatTheWriterWritesForTheirType)
{
    constexpr int32_t huge = INT32_MAX;
    // Both states come from the last number. Except in text areas and lists, anything above 0
    // gives 1 and the rest 0, so the hidden field's 2 becomes 1. The number before it has no
    // effect.
    const struct {
        InputFields damaged;
        int maxLength;
        int state;
    } cases[] = {
        // A field keeps the maxLength that the page gave, however large; its state tells whether it was
        // checked.
        {{ControlType::Text, huge, huge, huge}, huge, 1},
        {{ControlType::Password, huge, -1, -1}, huge, 0},
        {{ControlType::Hidden, -4, huge, 2}, 0, 1},
        {{ControlType::Checkbox, 0, 0, huge}, 0, 1},
        {{ControlType::Radio, huge, huge, huge}, huge, 1},
        // A text area's numbers are its columns and rows.
        {{ControlType::TextArea, huge, 0, huge}, maxFieldWidth, maxTextAreaRows},
        {{ControlType::TextArea, -3, huge, 0}, 1, 1},
        // A list has none of its own: they come from its options.
        {{ControlType::Select, huge, huge, huge}, 0, 0},
    };
    for (const auto& [damaged, maxLength, state] : cases) {
        writeForm(damaged);
        format(40);
        ASSERT_EQ(rendering->controls.size(), 1u) << static_cast<char>(damaged.type);
        const TCtrl& made = rendering->controls[0];
        EXPECT_EQ(std::tuple(made.type, made.maxLength, made.initialState, made.currentState),
                  std::tuple(damaged.type, maxLength, state, state))
            << static_cast<char>(damaged.type);
    }
}

TEST_F(Formatter, ShowsTheFieldOfAnInputRecordOfAnUnknownTypeAsText)
{
    // The unknown record makes neither a control nor a region, and the checkbox behind it must
    // still get its own.
    for (const char letter : {'\0', 'A', 'x'}) {
        writeForm({static_cast<ControlType>(letter), 1, 1, 1});
        HText_cpyInput(document.get(), HTAnchor_findChild(document->anchor.get(), "box").get(),
                       {.type = ControlType::Checkbox});
        HText_appendText(document.get(), "[X]");
        HText_endAnchor(document.get());
        EXPECT_THAT(format(40), ElementsAre(HasSubstr("field[X]"))) << int{letter};
        ASSERT_EQ(rendering->controls.size(), 1u) << int{letter};
        EXPECT_EQ(rendering->controls[0].type, ControlType::Checkbox);
        EXPECT_THAT(regionTexts(), ElementsAre("[X]")) << int{letter};
    }
}

TEST_F(Formatter, FormatsTheRecordFileThatWasMadeAndRefusesItEmptied)
{
    // An open file outlives its name, so removing it or renaming another over it leaves the
    // records readable. File::create on the same name empties the very file that the document
    // holds open.
    const struct {
        const char* damage;
        void (*make)(const std::string& name);
        bool formats;
    } cases[] = {
        {"removed", [](const std::string& name) { removeFile(name); }, true},
        {"replaced by an empty file",
         [](const std::string& name) {
             File::createExclusively(name + "2");
             renameFile(name + "2", name);
         },
         true},
        {"emptied", [](const std::string& name) { File::create(name); }, false},
    };
    for (const auto& [damage, make, formats] : cases) {
        write("Normal", "x");
        HText_endAppend(document.get());
        make(document->records.name());
        newMessages();
        Rendering target;
        EXPECT_EQ(FormatHTML(*document.get(), 40, target), formats) << damage;
        EXPECT_EQ(newMessages().find("HText image ") == std::string::npos, formats) << damage;
    }
}

TEST_F(Formatter, AFullDiskIsAFatalStop)
{
    write("Normal", repeated("word ", 4000));
    HText_endAppend(document.get());
    const auto formatOnFullDisk = [&] {
        // Ignored, the signal no longer kills the process at the limit, and the write fails with
        // an error instead. The text has 20,000 characters against the 8000 bytes allowed.
        // EXPECT_EXIT keeps the limit in a child process.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit fewBytes{8000, 8000};
        setrlimit(RLIMIT_FSIZE, &fewBytes);
        format(40);
    };
    EXPECT_EXIT(formatOnFullDisk(), testing::ExitedWithCode(21), "");
}

} // namespace
