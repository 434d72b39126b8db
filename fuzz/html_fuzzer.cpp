// A page, from its bytes to the screen, and then what the user can do with it.
// Choices: its type, and then one action after another.

#include "base/commands.h"
#include "fuzz/harness.h"
#include "render/window/url_window.h"

namespace {

constexpr std::string_view types[] = {"text/html", "text/html; charset=utf-8", "text/plain",
                                      "text/plain; charset=utf-8"};
constexpr uint16_t commands[] = {cmActivateAnchor,
                                 cmShowDestination,
                                 cmCloneWindow,
                                 cmSearchIndex,
                                 cmSaveRendering,
                                 cmClipView,
                                 cmFind,
                                 cmPriorDocument,
                                 cmPrevAnchor,
                                 cmAddLinkToHotlist,
                                 cmDownloadSelection,
                                 cmAddToHotlist,
                                 cmGoTo,
                                 cmReloadCurrent};
constexpr int maxActions = 12;

void act(TURLWindow& window, Input& input)
{
    constexpr int narrowest = 16, widest = 256;
    TURLView& view = *window.view;
    switch (input.choose(5)) {
    case 0:
        view.setPosition({.anchorIndex = input.choose(widest)});
        return command(commands[input.choose(std::size(commands))]);
    case 1:
        view.nextAnchor();
        return command(cmActivateAnchor);
    case 2:
        window.changeBounds({0, 0, narrowest + input.choose(widest), window.size.y});
        return command(cmNextAnchor);
    case 4:
        return runShortAt(input.choose(256));
    default:
        view.scrollTo(input.choose(widest), view.limit.y * input.choose(10) / 9);
        view.hitTest({input.choose(view.size.x), input.choose(view.size.y)});
        return command(cmNextAnchor);
    }
}

} // namespace

void fuzz(Input input)
{
    // The later replies are for links, forms and reloads.
    constexpr std::string_view later =
        "\fHTTP/1.0 200 OK\nContent-Type: text/html\n\n<isindex><a href=page.html#here>a</a><a href=b>b</a>";
    static std::array<char, 150'000> replies;
    char* end = replies.begin();
    const std::string_view parts[] = {"HTTP/1.0 200 OK\nContent-Type: ",
                                      types[input.choose(std::size(types))],
                                      "\n\n",
                                      expanded(input.text),
                                      later,
                                      later,
                                      later};
    for (const std::string_view part : parts)
        end += part.copy(end, replies.end() - end);
    serve({replies.begin(), end});
    visit("http://www.example.org/dir/page.html#here");

    for (int count = 0; count < maxActions && !input.choices.empty() && documentWindow(); ++count)
        act(*documentWindow(), input);
}
