#include "WWW/sgml.h"
#include "base/fatal.h"
#include "base/settings.h"
#include "net/hooks.h"
#include "render/document/converters.h"
#include "render/document/html_generator.h"
#include "render/document/html_object.h"
#include "render/document/references.h"

#include <algorithm>

namespace {

constexpr size_t maxNesting = 200;
constexpr int maxOverflowReports = 3;

constexpr bool flowsAsBlank(char c)
{
    return c == '\n' || c == '\t' || c == '\f' || c == '\r';
}

void HTML_free(HTMLObject* me)
{
    me->finish();
    delete me;
}

/// The document stays open for the formatter, which shows what has come.
void HTML_abort(HTMLObject* me, int error)
{
    abortStream(std::move(me->target), error);
    delete me;
}

void HTML_put_character(HTMLObject* me, char c)
{
    me->putText({&c, 1});
}

void HTML_write(HTMLObject* me, std::string_view bytes)
{
    me->putText(bytes);
}

void HTML_start_element(HTMLObject* me, int element, const bool* present, const char* const* value)
{
    me->startElement(element, {present, value});
}

void HTML_end_element(HTMLObject* me, int element)
{
    me->endElement(element);
}

void HTML_put_entity(HTMLObject* me, int entity)
{
    HTML_put_character(me, HTML_entityValues(entity));
}

constexpr auto HTML_put_string = putStringByWrite;

constexpr HTStructuredClass HTMLPresentationClass = {
    {"text/html", slot<HTML_free>, slot<HTML_abort>, slot<HTML_put_character>, HTML_put_string,
     slot<HTML_write>},
    slot<HTML_start_element>,
    slot<HTML_end_element>,
    slot<HTML_put_entity>,
};

} // namespace

StructuredPtr HTML_new(HTParentAnchor* anchor, HTFormat outputFormat, StreamPtr sink)
{
    if (outputFormat == Format::present() || outputFormat == Format::plainText())
        return StructuredPtr(new HTMLObject(anchor, std::move(sink)));

    StreamPtr output = HTStreamStack(Format::html(), outputFormat, std::move(sink), anchor);
    if (!output) {
        capfprtf(stderr, Message::NoConversion, outputFormat->name.view());
        breakout("HTML_new", Fatal::NoConversion);
    }
    return HTMLGen_new(std::move(output));
}

StreamPtr HTMLPresent(const HTPresentation&, HTParentAnchor* anchor, StreamPtr sink)
{
    return SGML_new(HTML_dtd, HTML_new(anchor, Format::present(), std::move(sink)));
}

StreamPtr HTMLToPlain(const HTPresentation& presentation, HTParentAnchor* anchor, StreamPtr sink)
{
    return SGML_new(HTML_dtd, HTML_new(anchor, presentation.rep_out, std::move(sink)));
}

StreamPtr HTMLToC(const HTPresentation&, HTParentAnchor* anchor, StreamPtr sink)
{
    constexpr std::string_view commentStart = "/* ";
    if (sink)
        sink->write(commentStart);
    auto* html = new HTMLObject(anchor, std::move(sink));
    html->setCommentMarks(commentStart, " */\n");
    return SGML_new(HTML_dtd, StructuredPtr(html));
}

HTMLObject::HTMLObject(HTParentAnchor* owner, StreamPtr sink)
    : HTStructured{{&HTMLPresentationClass}},
      target(std::move(sink)),
      anchor(owner),
      baseLength(HTAnchor_currentAddress(owner).size()),
      stack{{HTML_defaultStyle(), noElement, false}}
{
}

void HTMLObject::setCommentMarks(std::string_view start, std::string_view end)
{
    commentStart = start;
    commentEnd = end;
}

void HTMLObject::finish()
{
    HTML_applyStyle();
    putText(commentEnd);
    text->lacksItems = !gate.isOpen();
    HText_endAppend(text.get());
}

/// A change of style is recorded only when something follows in it, so that empty elements take no room.
void HTMLObject::HTML_applyStyle()
{
    if (!stylePending)
        return;
    if (!text)
        text = DocumentLock(HText_new(anchor.get()));
    HText_setStyle(text.get(), newStyle);
    stylePending = false;
}

void HTMLObject::requestStyle(const HTStyle* style)
{
    if (style == newStyle)
        return;
    // The formatter breaks the line at a change of style.
    if (!std::exchange(stylePending, true))
        ++HTML_breakState;
    newStyle = style;
}

void HTMLObject::putText(std::string_view characters)
{
    if (characters.empty())
        return;
    switch (stack.back().element) {
    case HTML_APPLET:
    case HTML_COMMENT:
    case HTML_STYLE:
        return;
    case HTML_SCRIPT:
        return showmetas ? putFlowing(characters) : void();
    case HTML_TITLE:
        return collectTitle(characters);
    case HTML_TEXTAREA:
        return collectTextArea(characters);
    case HTML_LISTING:
    case HTML_PLAINTEXT:
    case HTML_PRE:
    case HTML_TT:
    case HTML_XMP:
        return record(characters);
    default:
        return putFlowing(characters);
    }
}

void HTMLObject::putFlowing(std::string_view characters)
{
    HTML_applyStyle();
    if (HTML_breakState != 0 &&
        std::ranges::any_of(characters, [](char c) { return c != ' ' && !flowsAsBlank(c); }))
        HTML_breakState = 0;
    if (stack.back().insidePre)
        return record(characters);

    while (!characters.empty()) {
        const size_t length = std::ranges::find_if(characters, flowsAsBlank) - characters.begin();
        record(characters.substr(0, length));
        if (length == characters.size())
            break;
        record(" ");
        characters.remove_prefix(length + 1);
    }
}

void HTMLObject::endLine(int newBreakState)
{
    record("\n");
    HTML_breakState = newBreakState;
}

/// Ends the line unless that has been done since the last text.
void HTMLObject::breakLine(int newBreakState)
{
    if (HTML_breakState == 0)
        endLine(newBreakState);
}

void HTMLObject::startElement(int element, Attributes attributes)
{
    if (!text)
        HTML_applyStyle();
    dispatchStart(element, attributes);
    if (HTML_dtd.tags[element].content != SGMLContent::Empty)
        push(element);
}

void HTMLObject::push(int element)
{
    if (stack.size() < maxNesting) {
        stack.push_back({newStyle, element, element == HTML_PRE || stack.back().insidePre});
    } else if (!std::exchange(overflowReported, true) && overflowReports < maxOverflowReports) {
        ++overflowReports;
        capfprtf(stderr, Message::NestingTooDeep, maxNesting);
    }
}

void HTMLObject::pop(int element)
{
    if (stack.size() == 1)
        overflowReported = false;
    else if (stack.back().element == element)
        stack.pop_back();
}
