#include "WWW/format.h"

#include "WWW/hooks.h"
#include "WWW/list.h"
#include "base/text.h"

#include <optional>

namespace {

constexpr std::string_view wildcard = "*";

HTList<HTPresentation> HTPresentations;
/// Kept apart from the list, so that no conversion ever chooses it.
std::optional<HTPresentation> HTDefaultPresentation;

const HTPresentation* newestFor(HTFormat rep, HTFormat rep_out)
{
    for (const HTPresentation& row : HTPresentations) {
        if (row.rep == rep && row.rep_out == rep_out)
            return &row;
    }
    return nullptr;
}

const HTPresentation* oldestFor(HTFormat rep, HTFormat rep_out)
{
    const HTPresentation* oldest = nullptr;
    for (const HTPresentation& row : HTPresentations) {
        if (row.rep == rep && row.rep_out == rep_out)
            oldest = &row;
    }
    return oldest;
}

const HTPresentation* presentationFor(HTFormat rep_in, HTFormat rep_out)
{
    const HTFormat any = HTAtom_for(wildcard);
    for (const HTPresentation* row :
         {newestFor(rep_in, rep_out), oldestFor(rep_in, any), oldestFor(Format::source(), rep_out),
          oldestFor(Format::source(), any)}) {
        if (row)
            return row;
    }
    return nullptr;
}

} // namespace

void HTSetConversion(std::string_view input, std::string_view output, HTConverter* converter, int quality)
{
    const HTPresentation row{HTAtom_for(input), HTAtom_for(output), converter, quality};
    if (input == wildcard)
        HTDefaultPresentation = row;
    else
        HTList_addObject(HTPresentations, row);
}

StreamPtr HTStreamStack(HTFormat rep_in, HTFormat rep_out, StreamPtr sink, HTParentAnchor* anchor)
{
    if (rep_out == Format::source() || rep_out == rep_in)
        return sink;
    if (HTPresentations.empty())
        HTFormatInit();

    const HTPresentation* row = presentationFor(rep_in, rep_out);
    if (!row)
        return nullptr;
    // A converter sees the representations that were asked for, never a wildcard.
    return row->converter({rep_in, rep_out, row->converter, row->quality}, anchor, std::move(sink));
}

std::string HTCantConvertMessage(HTFormat rep_in, HTFormat rep_out)
{
    return joined({"Sorry, can't convert from ", rep_in->name, " to ", rep_out->name, "."});
}
