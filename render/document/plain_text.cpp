/*
 * Turns a stream of plain text into a document in the "Example" style, with line ends of either
 * kind reduced to one. Strings and single characters go through the same write function as blocks,
 * so one flag is enough to follow a line end from call to call.
 */
#include "render/document/converters.h"
#include "render/document/htext.h"

namespace {

struct PlainText : HTStream {
    DocumentLock text;
    bool lastWasCR = false;
};

/// CR, LF and CR LF each give one line end.
void HTPlain_write(PlainText* me, std::string_view bytes)
{
    while (!bytes.empty()) {
        // The flag outlives the call: "a\r" and then "\nb" still give one line end between a and
        // b.
        if (std::exchange(me->lastWasCR, false) && bytes.front() == '\n')
            bytes.remove_prefix(1);
        const size_t end = bytes.find('\r');
        // Without a CR, end is npos and the whole rest is appended.
        HText_appendText(me->text.get(), bytes.substr(0, end));
        if (end == bytes.npos)
            break;
        HText_appendCharacter(me->text.get(), '\n');
        me->lastWasCR = true;
        bytes.remove_prefix(end + 1);
    }
}

void HTPlain_put_character(PlainText* me, char c)
{
    HTPlain_write(me, {&c, 1});
}

/// The document stays open until the formatter ends it.
void HTPlain_free(PlainText* me)
{
    delete me;
}

void HTPlain_abort(PlainText* me, int)
{
    HTPlain_free(me);
}

constexpr auto HTPlain_put_string = putStringByWrite;

constexpr HTStreamClass HTPlainClass = {
    "SocketWriter",     slot<HTPlain_free>,  slot<HTPlain_abort>, slot<HTPlain_put_character>,
    HTPlain_put_string, slot<HTPlain_write>,
};

} // namespace

StreamPtr HTPlainPresent(const HTPresentation&, HTParentAnchor* anchor, StreamPtr)
{
    DocumentLock text(HText_new(anchor));
    HText_setStyle(text.get(), HTStyleNamed(styleSheet, "Example"));
    return StreamPtr(new PlainText{{&HTPlainClass}, std::move(text)});
}
