/*
 * Runs the modal dialogs in which the user edits a form control: a text line or password, a
 * selection list, and a text area. Each editor sizes its dialog from the control and the desktop,
 * fills it with the present value, and writes back through setTLine, chooseOption or setTArea
 * after the dialog has closed. Cancel leaves the control as it was. Texts are compared with what
 * the dialog held at first, so that an unedited value is not stored again.
 */
#include "render/window/url_view.h"

#include "base/memory.h"
#include "base/messages.h"
#include "render/window/dialog_parts.h"
#include "render/window/hooks.h"
#include "ui/program.h"
#include "ui/static_text.h"

namespace {

/// An editor keeps clear of the document where the desktop has room above it.
TRect editorBounds(int height, const TView& document)
{
    // The gap must exceed the height by more than two rows: a dialog of height 6 needs at least 9.
    return dialogStrip(height, screenRowOf(document) - screenRowOf(*TProgram::deskTop) > height + 2);
}

void addNameLabel(TDialog& dialog, const TCtrl& control, TView* editor)
{
    constexpr int margins = 5;
    const std::string name = toScreenText(control.address().name, control.form->code);
    // A dialog 40 cells wide leaves 35 characters for the name. Without the lower bound of 0, a
    // negative width would turn into a huge size_t and cut nothing.
    const std::string label = plainLabel(name.substr(0, std::max(dialog.size.x - margins, 0)));
    if (!label.empty())
        dialog.emplace<TLabel>({2, 1, 3 + static_cast<int>(label.size()), 2}, label, editor);
}

/// The labels of as many options as memory allows.
TListBoxH::List optionLabels(const TCtrl& control)
{
    TListBoxH::List labels;
    for (const HTChildAnchor* option : control.options) {
        // Stopping here drops options from the end, so the labels taken belong to the first ones
        // in control.options.
        if (reserveHasLost(reserveBlocks.size() / 2))
            break;
        labels.insert(std::string(option->tag.view()));
    }
    return labels;
}

/// The text with a file of the user's choice behind it.
std::string withPastedFile(std::string_view text)
{
    constexpr size_t limit = 59999;
    // A line end is put before the file only behind more than two characters; these make any text count.
    constexpr std::string_view padding = "  ";
    // With two characters of padding, a text of 59997 characters or more is refused and comes back
    // unchanged.
    if (padding.size() + text.size() >= limit) {
        capfprtf(stderr, Message::MemoFull, "is already full");
        return std::string(text);
    }

    std::string result;
    // With memory short, Paste File refuses and nothing is added.
    result.reserve(memoryIsShort() ? padding.size() + text.size() : limit);
    result.append(padding).append(text);
    requestPasteFile(result, limit);
    return result.substr(padding.size());
}

} // namespace

uint16_t TURLView::edTLine(TCtrl& control)
{
    constexpr int height = 6;
    TDialog dialog(editorBounds(height, *this), "Input Text");
    const TRect bounds(3, 2, dialog.size.x - 3, 3);
    TInputLine* const input = control.type == ControlType::Password
                                  ? dialog.emplace<TPasswordInputLine>(bounds, maxInputLength)
                                  : dialog.emplace<TInputLine>(bounds, maxInputLength);
    input->setText(control.value());
    // Read back from the input rather than taken from the control, so that both sides of the later
    // comparison have gone through the same line.
    const std::string before = input->text();
    addNameLabel(dialog, control, input);

    constexpr ButtonText submitButton{"~S~ubmit", cmYes};
    const FormInputs inputs = countFormInputs(*control.form);
    // The first button depends on the form. One with its own submit button gets no Submit here;
    // one with several text lines offers OK first, since more is likely to be filled in; otherwise
    // Submit leads.
    if (inputs.submitButtons > 0)
        addButtons(dialog, {okButton, cancelButton});
    else if (inputs.textLines > 1)
        addButtons(dialog, {okButton, submitButton, cancelButton});
    else
        addButtons(dialog, {submitButton, okButton, cancelButton});

    const uint16_t result = runModal(dialog);
    if (result == cmCancel)
        return cmCancel;
    // A value that is longer than the line holds must not be cut by merely looking at it.
    if (input->text() != before)
        setTLine(control, input->text());
    // The new text is stored by now, so a caller that goes on to submit the form finds it in the
    // control. Any result but cmOK and cmCancel counts as a wish to submit.
    return result == cmOK ? cmOK : uint16_t{cmSubmitForm};
}

void TURLView::selectDLG(TCtrl& control)
{
    constexpr int height = 12;
    constexpr int margins = 9;
    constexpr int maxShift = 49;
    const int wanted = std::max(control.maxLength + 2, 4);
    const int room = TProgram::deskTop->size.x - margins;
    // On a desktop 80 cells wide there is room for 71. A maxLength of 20 gives a width of 22; one
    // of 90 wants 92, gets 71, and the missing 21 are passed to addList below.
    const int width = std::min(wanted, room);

    TRect bounds = editorBounds(height, *this);
    // However narrow the list, the two buttons need their room.
    bounds.a.x += confine(std::min(room - width, maxShift), 0, bounds.width() - 2 * buttonWidth - 2);
    TDialog dialog(bounds, "Select");
    TListBoxH* const list = addList(dialog, {2, 2, width + 4, 8}, wanted - width, optionLabels(control));
    list->focusAndDraw(control.currentState);
    addNameLabel(dialog, control, list);
    addButtons(dialog, {okButton, cancelButton});

    if (runModal(dialog) == cmOK)
        chooseOption(control, list->focused);
}

void TURLView::edTArea(TCtrl& control)
{
    constexpr int margins = 8;
    constexpr int rowsAroundMemo = 6;
    constexpr int maxRows = 15;
    constexpr int maxShift = 30;
    constexpr int maxCapacity = 60000;
    const TPoint room = TProgram::deskTop->size - TPoint{margins, margins};
    // For a text area, initialState holds the number of rows and maxLength the number of columns.
    // A desktop 18 rows high allows at most 10 rows, however many the form asks for.
    const int rows = confine(control.initialState, 1, std::min(maxRows, room.y));
    const int columns = std::min(control.maxLength, room.x);

    TRect bounds = editorBounds(rows + rowsAroundMemo, *this);
    // A narrow area pulls in the right edge, by 30 cells at most: with room for 72, 60 columns
    // take off 12 cells and 40 columns take off 30, not 32.
    bounds.b.x -= std::min(room.x - columns, maxShift);
    TDialog dialog(bounds, "TextArea Input");
    const std::string value = control.value();
    // Line ends are brought to a single CR before the comparison text is made, so a difference in
    // line ends alone does not count as an edit.
    const std::string before = withLineEnds(value, "\r").substr(0, maxCapacity);
    const int capacity = std::min(static_cast<int>(value.size()) + memoRoom, maxCapacity);
    TMemo* const memo = addMemo(dialog, {2, 2, columns + 2, rows + 2}, capacity, before);
    addNameLabel(dialog, control, memo);
    addButtons(dialog, {okButton, {"~P~aste File", cmYes}, cancelButton});

    const uint16_t result = runModal(dialog);
    // Paste File also ends the dialog. What was typed before goes along as the front part of the
    // new value, whether or not a file is added.
    if (result == cmYes)
        setTArea(control, withPastedFile(memo->text()));
    else if (result == cmOK && memo->text() != before)
        setTArea(control, memo->text());
}
