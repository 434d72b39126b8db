#include "render/document/html_generator.h"

#include "WWW/html_dtd.h"
#include "WWW/sgml.h"
#include "base/scoped_value.h"
#include "render/document/converters.h"

#include <string>

namespace {

constexpr size_t lineLength = 80;

/// A blank behind one of these is a better place to break than a plain one, and the later the better.
constexpr std::string_view punctuation = ",;:.";

struct BreakPoint {
    size_t position = 0;
    int cleanness = 0; ///< 0: the line has no place to break.
    bool dropsBlank = false;
};

struct HTMLGen : HTStructured {
    HTMLGen(const HTStreamClass& methods, StreamPtr output)
        : HTStructured{{&methods}}, target(std::move(output))
    {
    }

    StreamPtr target;
    std::string line;
    BreakPoint best;
    bool preformatted = false;
};

void noteBlank(HTMLGen* me)
{
    const size_t mark = me->line.empty() ? punctuation.npos : punctuation.find(me->line.back());
    const int cleanness = mark == punctuation.npos ? 1 : 2 + static_cast<int>(mark);
    if (cleanness >= me->best.cleanness)
        me->best = {me->line.size(), cleanness, true};
}

/// At the start of a line there is nothing to gain by a break.
void allowBreakHere(HTMLGen* me)
{
    me->best = {me->line.size(), me->line.empty() ? 0 : 1, false};
}

void writeLine(HTMLGen* me, BreakPoint at)
{
    if (at.cleanness == 0) {
        me->target->write(me->line);
        me->line.clear();
    } else {
        me->target->write(me->line.substr(0, at.position) + '\n');
        me->line.erase(0, at.position + at.dropsBlank);
    }
    me->best = {};
}

void HTMLGen_put_character(HTMLGen* me, char c)
{
    if (c == ' ' && !me->preformatted)
        noteBlank(me);
    me->line += c;
    if (c == '\n')
        writeLine(me, {});
    else if (me->line.size() == lineLength)
        writeLine(me, me->best);
}

void writeAll(HTMLGen* me, std::initializer_list<std::string_view> pieces)
{
    for (std::string_view piece : pieces)
        me->write(piece);
}

void HTMLGen_start_element(HTMLGen* me, int element, const bool* present, const char* const* value)
{
    const HTTag& tag = HTML_dtd.tags[element];
    if (element == HTML_PRE)
        me->preformatted = true;
    const ScopedValue breakable(me->preformatted, false);

    writeAll(me, {"<", tag.name});
    for (size_t i = 0; i < tag.attributes.size(); ++i) {
        if (present[i])
            writeAll(me, {" ", tag.attributes[i]});
        if (present[i] && value[i])
            writeAll(me, {"=\"", value[i], "\""});
    }
    me->write(">\n");
}

void HTMLGen_end_element(HTMLGen* me, int element)
{
    const HTTag& tag = HTML_dtd.tags[element];
    if (tag.content != SGMLContent::Empty)
        allowBreakHere(me);
    writeAll(me, {"</", tag.name, ">"});
    if (element == HTML_PRE)
        me->preformatted = false;
}

void HTMLGen_put_entity(HTMLGen* me, int entity)
{
    writeAll(me, {"&", HTML_dtd.entities[entity].name, ";"});
}

void HTMLGen_free(HTMLGen* me)
{
    me->target->put('\n');
    me->target->write(me->line);
    delete me;
}

void HTMLGen_abort(HTMLGen* me, int)
{
    HTMLGen_free(me);
}

void PlainToHTML_abort(HTMLGen* me, int)
{
    for (int element : {HTML_PRE, HTML_BODY, HTML_HTML})
        HTMLGen_end_element(me, element);
    HTMLGen_free(me);
}

constexpr auto HTMLGen_put_string = putStringByWrite;
constexpr auto HTMLGen_write = writeByCharacter;

constexpr HTStructuredClass HTMLGenClass = {
    {"text/html", slot<HTMLGen_free>, slot<HTMLGen_abort>, slot<HTMLGen_put_character>, HTMLGen_put_string,
     HTMLGen_write},
    slot<HTMLGen_start_element>,
    slot<HTMLGen_end_element>,
    slot<HTMLGen_put_entity>,
};

constexpr HTStreamClass PlainToHTMLClass = {
    "plaintexttoHTML",           slot<HTMLGen_free>, slot<PlainToHTML_abort>,
    slot<HTMLGen_put_character>, HTMLGen_put_string, HTMLGen_write,
};

} // namespace

StructuredPtr HTMLGen_new(StreamPtr output)
{
    return StructuredPtr(new HTMLGen(HTMLGenClass, std::move(output)));
}

StreamPtr HTPlainToHTML(const HTPresentation&, HTParentAnchor*, StreamPtr sink)
{
    if (!sink)
        return nullptr;
    auto* me = new HTMLGen(PlainToHTMLClass, std::move(sink));
    me->write("<HTML>\n<BODY>\n<PRE>\n");
    me->preformatted = true;
    return StreamPtr(me);
}
