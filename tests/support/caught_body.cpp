/*
 * Registers a conversion to a made-up format whose stream writes into the newest CaughtBody. The
 * stream keeps no state of its own; all of it goes through one shared pointer.
 */
#include "tests/support/caught_body.h"

#include "WWW/format.h"
#include "WWW/hooks.h"

namespace {

CaughtBody* caught = nullptr;

void catchBytes(HTStream*, std::string_view bytes)
{
    caught->bytes += bytes;
    caught->writes.push_back(bytes.size());
}

constexpr HTStreamClass catcherClass = {
    "Catcher",
    [](HTStream*) {},
    [](HTStream*, int) {},
    [](HTStream* stream, char c) {
        catchBytes(stream, {&c, 1});
    },
    putStringByWrite,
    catchBytes,
};
HTStream catcher{&catcherClass};

StreamPtr startCatching(const HTPresentation& presentation, HTParentAnchor*, StreamPtr)
{
    caught->format = presentation.rep->name.view();
    return StreamPtr(&catcher);
}

} // namespace

CaughtBody::CaughtBody() : output(HTAtom_for("test/caught"))
{
    // Registration happens for the first object only; later ones just take over the pointer.
    if (!std::exchange(caught, this)) {
        HTFormatInit();
        HTSetConversion("www/source", output->name, startCatching, 0);
    }
}
