#include "render/window/url_view.h"

#include "base/messages.h"
#include "base/text.h"
#include "render/document/char_map.h"
#include "render/window/dialog_parts.h"
#include "ui/history.h"
#include "ui/static_text.h"

namespace {

constexpr uint16_t cmLooseFind = cmOK;
constexpr uint16_t cmExactFind = cmYes;

/// The command that ended the last search dialog, in any view.
uint16_t searchMode = cmLooseFind;

std::string smallLetters(std::string_view text)
{
    std::string result(text);
    std::ranges::transform(result, result.begin(), toScreenSmall);
    return result;
}

std::optional<std::string> askSearchString()
{
    TDialog dialog(76, 7, "Search");
    auto* const input = dialog.emplace<TInputLine>({4, 2, 69, 3}, maxInputLength);
    dialog.emplace<TLabel>({3, 1, 18, 2}, "~S~earch String", input);
    dialog.emplace<THistory>({70, 2, 73, 3}, input, searchHistory);
    addButtons(dialog, {{"~L~oose Find", cmLooseFind}, {"~E~xact Find", cmExactFind}, cancelButton});

    searchMode = runModal(dialog);
    if (searchMode == cmCancel)
        return std::nullopt;
    return searchMode == cmLooseFind ? smallLetters(input->text()) : input->text();
}

size_t findIn(std::string_view text, std::string_view wanted, size_t from)
{
    return searchMode == cmLooseFind ? smallLetters(text).find(wanted, from) : text.find(wanted, from);
}

} // namespace

void TURLView::search(std::string wanted)
{
    if (wanted.empty()) {
        const auto typed = askSearchString();
        if (!typed)
            return;
        wanted = *typed;
        searchFrom = {};
    }
    if (wanted.empty())
        return;
    lastSearchString = wanted;

    for (TPoint at = std::exchange(searchFrom, {}); at.y < limit.y; at = {0, at.y + 1}) {
        const auto line = rendering->lineFile.read(at.y);
        if (!line) {
            capfprtf(stderr, Message::SearchReadFailed);
            return;
        }
        const size_t found = findIn(line->text, wanted, at.x);
        if (found != std::string::npos) {
            const int length = static_cast<int>(wanted.size());
            searchFrom = {static_cast<int>(found) + length, at.y};
            return showHit(at.y, line->textOffset + static_cast<int>(found), length);
        }
    }

    capfprtf(stdout, Message::NotFound, wanted);
    hit = {};
    drawView();
}

void TURLView::showHit(int line, Offset start, int length)
{
    hit = {.start = start, .end = start + length};
    if (line < delta.y || line >= endOfVisibleLines())
        scrollTo(delta.x, line);
    drawView();
}
