/// The hotlist: a page of HTML without a header, to which entries are only ever appended.
#include "render/window/url_view.h"

#include "base/dialogs.h"
#include "base/messages.h"
#include "platform/code_page.h"
#include "render/window/text_output.h"

namespace {

/// Markup in one title would spoil every entry behind it.
void putEscaped(TextOutput& output, std::string_view text)
{
    constexpr std::string_view markup = "&<>\"";
    constexpr std::string_view entities[] = {"&amp;", "&lt;", "&gt;", "&quot;"};
    for (const char& c : text) {
        const size_t found = markup.find(c);
        output.put(found == markup.npos ? std::string_view(&c, 1) : entities[found]);
    }
}

void putEntry(TextOutput& output, std::string_view address, std::string_view screenName)
{
    output.put("\r\n<TR>\r\n<A HREF=\"");
    putEscaped(output, address);
    output.put("\">");
    // Character by character, because the number reference for one that the code lacks must stay markup.
    for (const char& c : screenName) {
        const std::string converted = fromScreenText({&c, 1}, DocumentCode::Windows1252);
        if (converted.size() == 1)
            putEscaped(output, converted);
        else if (const char local = localCodeShownAs(c))
            output.put(std::string_view(&local, 1)); // A reference to the glyph would not be read back.
        else
            output.put(converted);
    }
    output.put("</A>\r\n<BR>\r\n");
}

} // namespace

void TURLView::addToHotlist(const Target& target)
{
    if (!hotlistfile) {
        capfprtf(stderr, Message::MissingSetting, "hotlistfile=");
        return;
    }
    if (target.refuseIfTooLong())
        return;

    TextOutput output(File::openForAppending(*hotlistfile));
    const auto name = askLine({"Add to Hotlist", "~E~nter a name to remember the URL by", getTitle()});
    if (!name)
        return;

    putEntry(output, target.displayable(), *name);
    if (output.flush() && output.close())
        capfprtf(stdout, Message::AddedToHotlist);
    else
        capfprtf(stderr, Message::WriteFailed, "***", fromHostText(*hotlistfile));
}
