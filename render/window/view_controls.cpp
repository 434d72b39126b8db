/*
 * Changes the value of a form control and its picture in the line file together, so that the
 * screen keeps up with the form. The setters check the control's type, store the value and
 * overwrite the characters of its region through writeControl(), which also redraws the view.
 * Resetting a form and copying values from another view are built on the same setters.
 * ChangedControls tells what the user has changed, so that a failed copy counts as a loss just
 * where there was something to lose.
 */
#include "render/window/url_view.h"

#include "base/dialogs.h"
#include "base/messages.h"
#include "base/text.h"

#include <map>

namespace {

constexpr char filler = '_';

void require(bool rightControl, const char* operation)
{
    if (rightControl)
        return;
    capfprtf(stderr, Message::BadControl);
    breakout(operation, Fatal::BadControl);
}

// Makes a field of exactly `width` characters, which covers the old picture whole: "ab" at width 5
// becomes "ab___", and longer text is cut.
std::string padded(std::string_view text, int width)
{
    std::string field(text.substr(0, width));
    std::replace(field.begin(), field.end(), '\t', ' ');
    field.resize(width, filler);
    return field;
}

/// The order in which a reset prefers the buttons of one group: those that the page checked, then the
/// first in the text.
std::pair<bool, Offset> resetPreference(const TCtrl& button)
{
    // False sorts before true, so a checked button at 300 gives (false, 300) and comes before an
    // unchecked one at 100 with (true, 100). The button must have a region.
    return {button.initialState == 0, button.region->start};
}

/// Tells the controls of a form that the user has changed from what the page gave them.
class ChangedControls {
public:
    explicit ChangedControls(const TForm& source) : form(source)
    {
        // A group in which the page checked no button has its first one selected by the reset, which the
        // user did not do.
        for (const TCtrl* button : source.radioButtons) {
            if (!button->region)
                continue;
            const auto [chosen, isFirst] = resetChoices.try_emplace(button->address().name, button);
            if (!isFirst && resetPreference(*button) < resetPreference(*chosen->second))
                chosen->second = button;
        }
    }

    bool operator()(const TCtrl& control) const
    {
        switch (control.type) {
        case ControlType::Text:
        case ControlType::Password:
        case ControlType::TextArea:
            return control.edited.has_value();
        case ControlType::Checkbox:
            return (control.currentState != 0) != (control.initialState != 0);
        case ControlType::Select:
            return control.currentState != control.initialState;
        case ControlType::Radio: {
            const auto chosen = resetChoices.find(control.address().name);
            // A group that has no button with a region is missing from the map, and its buttons
            // count as unchanged.
            return chosen != resetChoices.end() &&
                   (control.currentState != 0) != (chosen->second == &control);
        }
        default:
            return false;
        }
    }

    bool any() const { return std::ranges::any_of(form.controls, *this); }

private:
    const TForm& form;
    std::map<std::string, const TCtrl*> resetChoices;
};

} // namespace

// `at` is moved behind what was written, so that a caller can write a control row by row. The
// region's end keeps a long picture off the text behind it.
void TURLView::writeControl(const TCtrl& control, Offset& at, std::string_view picture, const char* writer,
                            Fatal code)
{
    if (!rendering->lineFile.overwrite(at, control.region->end, picture)) {
        capfprtf(stderr, Message::FileError, "updating", "file.");
        breakout(writer, code);
    }
    drawView();
}

void TURLView::setTLine(TCtrl& control, std::string_view value)
{
    constexpr const char* name = "TURLView::setTLine";
    require(control.isTextLine() || control.type == ControlType::Select, name);
    // For a list the value is just the option's text to be shown; its state is the index that
    // chooseOption() has set.
    if (control.isTextLine())
        control.setValue(std::string(value));

    // Just the picture is cut here; setValue() was given the whole value. In a password region of
    // 8, "abc" shows as three asterisks and five fillers.
    const int width = std::min(control.region->length(), maxInputLength);
    std::string shown(value.substr(0, width));
    if (control.type == ControlType::Password)
        shown.assign(shown.size(), '*');
    Offset at = control.region->start;
    writeControl(control, at, padded(shown, width), name);
}

void TURLView::setTArea(TCtrl& control, std::string_view value)
{
    constexpr const char* name = "TURLView::setTArea";
    require(control.type == ControlType::TextArea, name);
    std::string lines = withLineEnds(value, lineEnd);

    std::string_view rest = lines;
    Offset at = control.region->start;
    // For a text area initialState is the number of rows and maxLength their width. The loop
    // counts rows, not lines of the text, so that rows behind a shorter new text are overwritten
    // too.
    for (int row = 0; row < control.initialState && at < control.region->end; ++row)
        writeControl(control, at, padded(beforeFirst(takeField(rest, '\n'), '\r'), control.maxLength), name);
    // Comes last, because `rest` looks into `lines`, and moving the string away earlier would
    // leave the loop without its text.
    control.setValue(std::move(lines));
}

void TURLView::setCB(TCtrl& control, bool checked)
{
    constexpr const char* name = "TURLView::setCB";
    require(control.type == ControlType::Checkbox, name);
    control.currentState = checked;
    Offset at = control.region->start;
    writeControl(control, at, checked ? "[X]" : "[ ]", name);
}

void TURLView::markRadioButton(TCtrl& control, bool selected)
{
    control.currentState = selected;
    Offset at = control.region->start;
    writeControl(control, at, selected ? "(*)" : "( )", "TURLView::pushRB",
                 selected ? Fatal::UpdateControl : Fatal::ClearRadioButton);
}

void TURLView::pushRB(TCtrl& control)
{
    require(control.type == ControlType::Radio, "TURLView::pushRB");
    const std::string group = control.address().name;
    if (group.empty())
        return;
    // Clears what is selected in the group before the new button is marked, so that one stays on.
    // Buttons without a region have no picture to rewrite and are passed over.
    for (TCtrl* other : control.form->radioButtons)
        if (other->region && other->currentState != 0 && other->address().name == group)
            markRadioButton(*other, false);
    markRadioButton(control, true);
}

void TURLView::chooseOption(TCtrl& control, int index)
{
    if (index < 0 || index >= control.options.count())
        return;
    control.currentState = index;
    control.region->anchor = control.options[index];
    setTLine(control, control.options[index]->tag);
}

void TURLView::resetForm(TForm& form)
{
    for (TCtrl& control : form.controls) {
        if (control.isTextLine())
            setTLine(control, control.initialValue());
        else if (control.type == ControlType::TextArea)
            setTArea(control, control.initialValue());
        else if (control.type == ControlType::Checkbox)
            setCB(control, control.initialState != 0);
        else if (control.type == ControlType::Select)
            chooseOption(control, control.initialState);
    }
    resetRadioButtons(form);
}

/// Selects the first checked button of each group, or else its first. Sorting puts that one at the head of
/// its group, where pushing the buttons one by one would walk the whole form for each of them.
void TURLView::resetRadioButtons(TForm& form)
{
    const Slice<TCtrl*>& buttons = form.radioButtons;
    // Buttons without a region go to the back and are left out, because the ranking reads the
    // region. This reorders the form's own list; pushRB() and ChangedControls do not depend on its
    // order.
    const auto end =
        std::partition(buttons.begin(), buttons.end(), [](TCtrl* button) { return button->region; });
    const auto rank = [](const TCtrl* button) {
        return std::pair(button->address().name, resetPreference(*button));
    };
    std::sort(buttons.begin(), end, [&](TCtrl* a, TCtrl* b) { return rank(a) < rank(b); });

    // A change of name marks the head of a group: a, a, b are set to on, off, on. Nameless buttons
    // sort first and equal the empty start value, so none of them is selected.
    std::string group;
    for (auto at = buttons.begin(); at != end; ++at) {
        TCtrl& button = **at;
        const std::string previous = std::exchange(group, button.address().name);
        markRadioButton(button, group != previous);
    }
}

bool TURLView::holdsChangedValues() const
{
    return std::ranges::any_of(rendering->forms,
                               [](const TForm& form) { return ChangedControls(form).any(); });
}

bool TURLView::copyFormValues(const TURLView& source)
{
    const PagedArray<TForm>& sourceForms = source.rendering->forms;
    if (sourceForms.empty())
        return true;
    if (sourceForms.size() != rendering->forms.size())
        return !source.holdsChangedValues();

    // A view that Esc cut short lacks controls that the user may never have touched.
    bool complete = true;
    for (size_t form = 0; form < sourceForms.size(); ++form) {
        const Slice<TCtrl>& from = sourceForms[form].controls;
        const Slice<TCtrl>& to = rendering->forms[form].controls;
        const ChangedControls changed(sourceForms[form]);
        if (from.count() != to.count()) {
            complete = complete && !changed.any();
            continue;
        }
        // copyValue() stands first in the expression, so that one failure does not keep the later
        // controls from being copied.
        for (int index = 0; index < from.count(); ++index)
            complete = (copyValue(from[index], to[index]) || !changed(from[index])) && complete;
    }
    return complete;
}

bool TURLView::copyValue(const TCtrl& from, TCtrl& to)
{
    // A chosen option is carried over by its index, so the lists must be of equal length.
    if (from.type != to.type || from.options.count() != to.options.count())
        return false;

    if (from.isTextLine())
        setTLine(to, from.value());
    else if (from.type == ControlType::TextArea)
        setTArea(to, from.value());
    else if (from.type == ControlType::Checkbox)
        setCB(to, from.currentState != 0);
    else if (from.type == ControlType::Radio && from.currentState != 0 && to.currentState == 0)
        pushRB(to);
    else if (from.type == ControlType::Select)
        chooseOption(to, from.currentState);
    return true;
}
