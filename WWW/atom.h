/// Unique strings, compared by pointer. An atom is never freed.
#pragma once

#include "WWW/htstring.h"

struct HTAtom {
    HTAtom* next = nullptr;
    HeapString name;
};

/// The name of a representation, such as "text/html".
using HTFormat = const HTAtom*;

const HTAtom* HTAtom_for(std::string_view name);

/// For names that a page or a server chooses, which must not fill the heap: like HTAtom_for, but null when
/// the name is very long or too many such atoms have been made.
const HTAtom* HTAtom_forForeign(std::string_view name);

/// The representations that the program itself names.
namespace Format {
inline HTFormat present()
{
    return HTAtom_for("www/present");
}
inline HTFormat source()
{
    return HTAtom_for("www/source");
}
inline HTFormat mime()
{
    return HTAtom_for("www/mime");
}
inline HTFormat unknown()
{
    return HTAtom_for("www/unknown");
}
inline HTFormat localFile()
{
    return HTAtom_for("www/lclfile");
}
inline HTFormat html()
{
    return HTAtom_for("text/html");
}
inline HTFormat plainText()
{
    return HTAtom_for("text/plain");
}
} // namespace Format
