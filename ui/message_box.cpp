/*
 * Builds a modal dialog from a text and a word of option bits, and runs it on the desktop.
 * messageBox() measures the wrapped text, picks a size and centres it; messageBoxRect() then lays
 * out the text and buttons and returns what execView() gives. TProgram::deskTop must exist before
 * either is called.
 */
#include "ui/message_box.h"

#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/program.h"
#include "ui/static_text.h"
#include "ui/word_wrap.h"

#include <bit>

namespace {

// Indexed by the low two option bits, so the order must match the values of mfWarning to
// mfConfirmation.
constexpr std::array titles{"Warning", "Error", "Information", "Confirm"};
constexpr uint16_t titleMask = 0x0003;

constexpr struct {
    uint16_t option;
    const char* title;
    uint16_t command;
} buttons[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "~O~K", cmOK},
    {mfCancelButton, "~C~ancel", cmCancel},
};

constexpr int buttonWidth = 10;
constexpr int buttonPitch = buttonWidth + 2;

/// The text begins at this place, and the box is this much larger than the text.
constexpr TPoint textOrigin{3, 2};
constexpr TPoint surround{5, 5};

} // namespace

uint16_t messageBox(std::string_view text, uint16_t options)
{
    constexpr TPoint usual{40, 9};
    constexpr int wide = 70;
    const TPoint room = TProgram::deskTop->size;
    const auto heightAt = [=](int width) { return rowsNeeded(text, width - surround.x) + surround.y + 1; };
    // Up to three rows of 35 columns keep the usual box, as 3 + 5 + 1 = 9; a longer text gets the
    // wide one. A smaller desktop limits both sides.
    const int width = std::min(heightAt(usual.x) <= usual.y ? usual.x : wide, room.x);
    const int height = std::min(std::max(heightAt(width), usual.y), room.y);
    return messageBoxRect(TRect(0, 0, width, height).moved({(room.x - width) / 2, (room.y - height) / 2}),
                          text, options);
}

uint16_t messageBoxRect(const TRect& bounds, std::string_view text, uint16_t options)
{
    TDialog dialog(bounds, titles[options & titleMask]);
    dialog.emplace<TStaticText>({textOrigin, textOrigin + dialog.size - surround}, text);

    const int count = std::popcount<uint16_t>(options & ~titleMask);
    // Two buttons take 12 + 10 = 22 columns, so in a dialog 40 wide the first begins at column 9.
    int x = (dialog.size.x - (count - 1) * buttonPitch - buttonWidth) / 2;
    ButtonKind kind = bfDefault;
    for (const auto& button : buttons) {
        if (!(options & button.option))
            continue;
        dialog.emplace<TButton>({x, dialog.size.y - 3, x + buttonWidth, dialog.size.y - 1}, button.title,
                                button.command, kind);
        x += buttonPitch;
        kind = bfNormal;
    }
    return TProgram::deskTop->execView(dialog);
}
