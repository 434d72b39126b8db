/*
 * Works out what a control shows and what it submits. Both come from the address of its anchor
 * until the user's edit takes precedence. Only an edit is converted back from the screen's code;
 * an untouched value is submitted straight from the address.
 */
#include "render/window/form.h"

#include "base/text.h"

ControlAddress TCtrl::address() const
{
    const HTAnchor* const destination = region->destination();
    return parseControlAddress(destination ? destination->parent->address.view() : "");
}

std::string TCtrl::initialValue() const
{
    const std::string_view given = address().value;
    if (type == ControlType::TextArea)
        return withLineEnds(toScreenLines(given, form->code), lineEnd);
    return toScreenText(given, form->code);
}

void TCtrl::setValue(std::string text)
{
    // Text equal to the page's own leaves no edit behind, so submittedValue() returns to the
    // address.
    edited.reset();
    if (text != initialValue())
        edited = std::move(text);
}

std::string TCtrl::submittedValue() const
{
    if (edited)
        return fromScreenText(*edited, form->code);
    const std::string_view given = address().value;
    return type == ControlType::TextArea ? withLineEnds(given, lineEnd) : std::string(given);
}

bool TForm::usesPost() const
{
    return anchor && anchor->mainLink.type == HTAtom_for("post");
}

FormInputs countFormInputs(const TForm& form)
{
    FormInputs inputs;
    for (const TCtrl& control : form.controls) {
        inputs.submitButtons += control.type == ControlType::Submit;
        inputs.textLines += control.isTextLine();
    }
    return inputs;
}

std::string withLineEnds(std::string_view text, std::string_view ending)
{
    // Each character yields at most one ending, so this is enough unless the cap is lower; "a",
    // LF, "b" with CR LF gets 6 and uses 4.
    const size_t room = std::min(text.size() * ending.size(), maxConvertedLength);
    std::string result;
    result.reserve(room);
    for (size_t at = 0; at < text.size(); ++at) {
        const bool isBreak = text[at] == '\r' || text[at] == '\n';
        const std::string_view piece = isBreak ? ending : text.substr(at, 1);
        // Stopping before the whole piece keeps an ending from being split.
        if (result.size() + piece.size() > room)
            break;
        result += piece;
        // Skips the LF of a CR LF, which would otherwise count as a second break.
        if (text.substr(at).starts_with(lineEnd))
            ++at;
    }
    return result;
}
