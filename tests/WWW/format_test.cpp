/*
 * Checks the choice of converters, the guess of a file's format from its suffix, and the
 * translation of line ends. noteChoice() takes the place of a converter: it records the row it was
 * called with and passes the sink on unchanged.
 */
#include "WWW/format.h"

#include "WWW/copy.h"
#include "tests/support/recording_stream.h"

#include <gtest/gtest.h>

namespace {

std::string chosen;

StreamPtr noteChoice(const HTPresentation& row, HTParentAnchor*, StreamPtr sink)
{
    chosen = std::string(row.rep->name) + " " + row.rep_out->name.c_str() + " " + std::to_string(row.quality);
    return sink;
}

TEST(StreamStack, PrefersAnExactRowToAWildcardAndThatToTheSourceRows)
{
    // The quality serves as a label here. Of the two exact rows the second is chosen, of the two
    // wildcard rows the first.
    HTSetConversion("a", "x", noteChoice, 1);
    HTSetConversion("a", "x", noteChoice, 2);
    HTSetConversion("a", "*", noteChoice, 3);
    HTSetConversion("a", "*", noteChoice, 4);
    HTSetConversion("www/source", "y", noteChoice, 5);
    // The row handed to the converter names the formats asked for: b to y comes from the
    // www/source row but is recorded as "b y 5". Equal formats and a wish for the source need no
    // converter, so nothing is recorded though a stack exists.
    const struct {
        const char *input, *output, *expected;
        bool possible;
    } cases[] = {
        {"a", "x", "a x 2", true}, {"a", "y", "a y 3", true},     {"b", "y", "b y 5", true},
        {"a", "a", "", true},      {"a", "www/source", "", true}, {"b", "x", "", false},
    };
    for (const auto& [input, output, expected, possible] : cases) {
        chosen.clear();
        std::string record;
        const StreamPtr stack =
            HTStreamStack(HTAtom_for(input), HTAtom_for(output), recordingStream(record), nullptr);
        EXPECT_EQ(stack != nullptr, possible) << input << " to " << output;
        EXPECT_EQ(chosen, expected);
    }
}

TEST(Suffix, TellsTheRepresentationInItsListedSpellingsOnly)
{
    // Only the last suffix counts, and "htm" without a dot is none. HTM is known, but the mixed
    // Htm is not.
    const struct {
        const char *name, *rep, *encoding;
    } cases[] = {
        {"/a/INDEX.HTM", "text/html", "8bit"},
        {"a.html.txt", "text/plain", "7bit"},
        {"a.jpe", "image/jpeg", "binary"},
        {"a.Htm", "application/octet-stream", "binary"},
        {"htm", "application/octet-stream", "binary"},
    };
    for (const auto& [name, rep, encoding] : cases) {
        EXPECT_STREQ(HTFileFormat(name).rep->name.c_str(), rep) << name;
        EXPECT_STREQ(HTFileFormat(name).encoding->name.c_str(), encoding) << name;
    }
    EXPECT_EQ(HTFileSuffix(Format::plainText()), ".DOC");
    EXPECT_EQ(HTFileSuffix(HTAtom_for("application/octet-stream")), "");
}

TEST(NetToText, GivesOneLineFeedForEachKindOfLineEnd)
{
    std::string record;
    const StreamPtr stream = HTNetToText(recordingStream(record));
    // This CR and the LF that opens the next write are one line end, so the stream must remember
    // the CR between writes.
    stream->write("a\r");
    stream->write("\nb\r\r\n\nc");
    EXPECT_EQ(record, "a\nb\n\n\nc");
}

} // namespace
