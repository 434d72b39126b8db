#include "base/text.h"
#include "render/document/html_object.h"
#include "render/document/references.h"

#include <algorithm>

namespace {

constexpr int maxIndentedDepth = 32;
constexpr size_t ruleLength = 65;
constexpr char emDash = '\x97';
constexpr size_t maxTitleLength = 4096;
constexpr int titleCentre = 29; ///< In columns behind the label.

/// Null for a value that asks for none.
const HTStyle* alignedStyle(std::string_view align)
{
    constexpr std::pair<std::string_view, HTMLElement> alignments[] = {
        {"left", HTML_HTML}, {"center", HTML_CENTER}, {"right", HTML_DIV}};
    for (const auto& [name, element] : alignments)
        if (equalsIgnoringCase(align, name))
            return HTML_elementStyle(element);
    return nullptr;
}

} // namespace

// clang-format off
void HTMLObject::dispatchStart(int element, Attributes attributes)
{
    switch (element) {
    case HTML_HTML:
        HTML_applyStyle();
        [[fallthrough]];
    case HTML_BODY: case HTML_HEAD:
        HTML_listDepth = 0;
        HTML_breakState = 0;
        HTML_baseSeen = true;
        return;
    case HTML_ADDRESS: case HTML_BLOCKQUOTE: case HTML_CENTER:
    case HTML_H1: case HTML_H2: case HTML_H3: case HTML_H4: case HTML_H5: case HTML_H6:
        breakLine(2);
        return requestStyle(HTML_elementStyle(element));
    case HTML_DIR: case HTML_MENU: case HTML_OL: case HTML_UL:
        ++HTML_listDepth;
        breakLine(1);
        return requestStyle(HTML_elementStyle(element));
    case HTML_DL:
        return requestStyle(HTML_elementStyle(attributes.has(HTML_LIST_COMPACT) ? HTML_DLC : HTML_DL));
    case HTML_DT:
        // A pending style starts a paragraph by itself.
        return stylePending ? void() : HText_appendParagraph(text.get());
    case HTML_DD:
        breakLine(1);
        return record("\t");
    case HTML_BR:
        HTML_applyStyle();
        return endLine(HTML_breakState + 1);
    case HTML_LISTING: case HTML_PLAINTEXT: case HTML_PRE: case HTML_XMP:
        // Their text does not apply a pending style.
        requestStyle(HTML_elementStyle(element));
        HTML_applyStyle();
        return record(commentEnd);
    case HTML_TR:
        HTML_applyStyle();
        breakLine(1);
        return HTML_closeAnchor();
    case HTML_TD: case HTML_TH:
        HTML_applyStyle();
        record(" ");
        return HTML_closeAnchor();

    case HTML_P: case HTML_MAP: case HTML_DIV: return startParagraph(element, attributes);
    case HTML_LI:                              return startListItem();
    case HTML_HR:                              return putRule();
    case HTML_TITLE:                           return startTitle();

    case HTML_A:                       return startAnchor(attributes);
    case HTML_IMG: case HTML_IMAGE:    return startImage("[IMAGE]", attributes);
    case HTML_BGSOUND:                 return startImage("[BGSOUND]", attributes);
    case HTML_EMBED:                   return startImage("[EMBED]", attributes);
    case HTML_FRAME: case HTML_IFRAME: return startFrame("Frame: ", attributes, HTML_FRAME_SRC, HTML_FRAME_NAME);
    case HTML_LAYER: case HTML_ILAYER: return startFrame("Layer: ", attributes, HTML_FRAME_SRC, HTML_FRAME_NAME);
    case HTML_AREA:                    return startFrame("Imagemap: ", attributes, HTML_AREA_HREF, HTML_AREA_ALT);

    case HTML_BASE:     return startBase(attributes);
    case HTML_META:     return startMeta(attributes);
    case HTML_ISINDEX:  return startIndex(attributes);

    case HTML_FORM:     return startForm(attributes);
    case HTML_INPUT:    return startInput(attributes);
    case HTML_SELECT:   return startSelect(attributes);
    case HTML_OPTION:   return startOption(attributes);
    case HTML_TEXTAREA: return startTextArea(attributes);
    }
}

void HTMLObject::endElement(int element)
{
    if (!text)
        HTML_applyStyle();
    pop(element);

    switch (element) {
    case HTML_DIR: case HTML_MENU: case HTML_OL: case HTML_UL:
        HTML_listDepth = std::max(HTML_listDepth - 1, 0);
        [[fallthrough]];
    case HTML_ADDRESS: case HTML_BLOCKQUOTE: case HTML_CENTER: case HTML_DL: case HTML_HTML:
    case HTML_H1: case HTML_H2: case HTML_H3: case HTML_H4: case HTML_H5: case HTML_H6:
        breakLine(2);
        return restoreStyle();
    case HTML_DIV:
        restoreStyle();
        return breakLine(1);
    case HTML_LISTING: case HTML_PLAINTEXT: case HTML_PRE: case HTML_XMP:
        record(commentStart);
        return restoreStyle();

    case HTML_A:        return HTML_closeAnchor();
    case HTML_TITLE:    return endTitle();
    case HTML_FORM:     return HText_endForm(text.get());
    case HTML_SELECT:   return endSelect();
    case HTML_TEXTAREA: return endTextArea();
    default:            return restoreStyle();
    }
}
// clang-format on

void HTMLObject::startParagraph(int element, Attributes attributes)
{
    if (element != HTML_DIV)
        HTML_applyStyle();
    if (element != HTML_MAP && attributes.given(HTML_BLOCK_ALIGN))
        if (const HTStyle* style = alignedStyle(attributes[HTML_BLOCK_ALIGN]))
            requestStyle(style);
    breakLine(1);
    if (element == HTML_P && HTML_breakState == 1)
        endLine(2);
}

void HTMLObject::startListItem()
{
    HTML_applyStyle();
    breakLine(1);
    if (HTML_listDepth > maxIndentedDepth)
        alerts.listDepth.raise();
    record(std::string(2 * (std::clamp(HTML_listDepth, 1, maxIndentedDepth) - 1), hardSpace));
    record("* ");
}

void HTMLObject::putRule()
{
    HTML_applyStyle();
    breakLine(1);
    record(std::string(ruleLength, emDash));
    endLine(1);
}

void HTMLObject::startTitle()
{
    HTChunkClear(chunk);
    titleOpen = true;
}

void HTMLObject::collectTitle(std::string_view characters)
{
    const size_t room = maxTitleLength - std::min(maxTitleLength, chunk.view().size());
    if (characters.size() > room)
        alerts.title.raise();
    HTChunkPuts(chunk, characters.substr(0, room));
}

void HTMLObject::endTitle()
{
    // Of titles inside each other only the innermost counts.
    if (!std::exchange(titleOpen, false))
        return;

    const int padding = std::max(titleCentre - chunk.size / 2, 0);
    const std::string title = HTML_decodeReferences(chunk.view());
    if (!title.empty()) {
        HTML_applyStyle();
        breakLine(0);
        putText("TITLE:");
        record(std::string(padding, hardSpace));
        putText(title);
        endLine(2);
    }
    HTAnchor_setTitle(anchor.get(), title);
}
