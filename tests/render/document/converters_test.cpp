/*
 * Runs text and HTML through the converter streams and checks what reaches a sink or a document. A
 * recording stream appends the generated text to output, which tests compare directly, while
 * presented text is read back from the anchor's document through describe(). Several results
 * depend on the stream being closed first, since the last line and the closing tags come only
 * then.
 */
#include "WWW/html_dtd.h"
#include "WWW/sgml.h"
#include "net/hooks.h"
#include "render/document/converters.h"
#include "render/document/html_generator.h"
#include "tests/render/document/document_fixture.h"
#include "tests/support/recording_stream.h"

namespace {

class Converters : public DocumentTest {
protected:
    StreamPtr sink() { return recordingStream(output); }

    std::string generated(std::string_view html)
    {
        // Clears what an earlier call left. The stream is a temporary and is destroyed with the
        // next statement, so output is complete when it is returned.
        output = {};
        SGML_new(HTML_dtd, HTMLGen_new(sink()))->write(html);
        return output;
    }

    const ParentRef anchor = HTAnchor_newUnlisted("http://h/d/page");
    std::string output;
};

TEST_F(Converters, PlainTextKeepsOneLineEndOfEachKind)
{
    StreamPtr stream = HTPlainPresent({}, anchor.get(), nullptr);
    // The last "\r" of this piece and the "\n" put after it are one line end, although they arrive
    // in separate calls. That makes five line ends between "c" and the last letter.
    stream->write("<a>\r\nb\rc\n\n\r\r");
    stream->put('\n');
    stream->write("\n\xE9");
    stream.reset();
    HText_endAppend(anchor->document);
    EXPECT_EQ(describe(anchor->document), "<S (Unstyled)><S Example><a>\nb\nc\n\n\n\n\n\x82");
}

TEST_F(Converters, SourceCodeHasItsProseInComments)
{
    HTMLToC({}, anchor.get(), sink())->write("a<pre>b</pre>c");
    // Only the opening of the first comment goes to the sink; the rest is in the document.
    EXPECT_EQ(output, "/* ");
    EXPECT_THAT(describe(anchor->document), testing::EndsWith("a<S Preformatted> */\nb/* <S Normal>c */ "));
}

TEST_F(Converters, GeneratorBreaksLinesAtTheCleanestPoint)
{
    // The second row breaks at the last space that fits. The third would be 80 columns wide and
    // breaks after the sentence instead, leaving 77. The fourth has no space and breaks behind the
    // tag, and preformatted lines are never wrapped.
    const std::string x70(70, 'x'), x20(20, 'x');
    const std::pair<std::string, std::string> cases[] = {
        {"<a href=x rel>&lt;</a>", "<A HREF=\"x\" REL>\n\n&lt;</A>"},
        {"a b " + x70 + " " + x20 + "\n", "a b " + x70 + "\n" + x20 + "\n\n"},
        {"a. b, " + x70 + " xxx\n", "a.\nb, " + x70 + " xxx\n\n"},
        {"<b>" + x70 + x20 + "\n</b>", "<B>\n" + x70 + x20 + "\n\n</B>"},
        {"<pre>" + x70 + " " + x20 + "\n" + x70 + " xxxxx</pre>",
         "<PRE>\n" + x70 + " " + x20 + "\n" + x70 + " xxxxx\n\n</PRE>"},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(generated(html), text);
}

TEST_F(Converters, OtherOutputFormatsGetTheGenerator)
{
    HTML_new(anchor.get(), Format::html(), sink())->start(HTML_HR);
    EXPECT_EQ(output, "<HR>\n\n");
    // No document may be made when the output is a stream of HTML.
    EXPECT_TRUE(documentList.empty());
}

TEST_F(Converters, PlainTextIsWrappedInHtml)
{
    StreamPtr stream = HTPlainToHTML({}, anchor.get(), sink());
    stream->write("a\n");
    // Even an aborted stream closes the elements it opened.
    abortStream(std::move(stream), -1);
    EXPECT_EQ(output, "<HTML>\n<BODY>\n<PRE>\na\n\n</PRE></BODY></HTML>");
}

} // namespace
