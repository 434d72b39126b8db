#include "net/generated_page.h"

#include "WWW/html_dtd.h"
#include "WWW/markup.h"
#include "WWW/parse.h"
#include "base/request.h"
#include "base/text.h"
#include "net/hooks.h"

namespace {

/// The generator writes text and attributes as they come. This stands before it, so that nothing a server
/// sends becomes markup in the saved file.
struct Escaper : HTStructured {
    StructuredPtr generator;
};

std::string withoutQuotes(std::string_view address)
{
    // Short enough for one allocation, even when it is all quotes.
    constexpr size_t longestSaved = 8192;
    std::string text;
    for (const char& c : address.substr(0, longestSaved))
        text += c == '"' ? "%22" : std::string_view(&c, 1);
    return text;
}

void Escaper_free(Escaper* stream)
{
    delete stream;
}

void Escaper_abort(Escaper* stream, int error)
{
    abortStream(std::move(stream->generator), error);
    delete stream;
}

void Escaper_put_character(Escaper* stream, char c)
{
    stream->generator->write(c == '<' ? "&lt;" : c == '&' ? "&amp;" : std::string_view(&c, 1));
}

void Escaper_start_element(Escaper* stream, int element, const bool* present, const char* const* value)
{
    if (element == HTML_A && present[HTML_A_HREF])
        HTStartAnchor(*stream->generator, value[HTML_A_NAME], withoutQuotes(value[HTML_A_HREF]).c_str());
    else
        stream->generator->start(element, present, value);
}

void Escaper_end_element(Escaper* stream, int element)
{
    stream->generator->end(element);
}

void Escaper_put_entity(Escaper* stream, int entity)
{
    stream->generator->putEntity(entity);
}

constexpr HTStructuredClass EscaperClass = {
    {"Escaper", slot<Escaper_free>, slot<Escaper_abort>, slot<Escaper_put_character>, putStringByWrite,
     writeByCharacter},
    slot<Escaper_start_element>,
    slot<Escaper_end_element>,
    slot<Escaper_put_entity>,
};

} // namespace

StructuredPtr newGeneratedPage(std::string_view address, HTParentAnchor* anchor, HTFormat output,
                               StreamPtr sink)
{
    if (!downloadMode)
        return HTML_new(anchor, output, std::move(sink));

    StructuredPtr generator = HTML_new(anchor, Format::localFile(), std::move(sink));
    generator->write(joined({"<BASE HREF=\"", withoutQuotes(displayableAddress(address)), "\">\r\n\r\n"}));
    return StructuredPtr(new Escaper{{{&EscaperClass}}, std::move(generator)});
}
