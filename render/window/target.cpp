/*
 * Works out the address that a region leads to, or the request that its form sends. targetOf()
 * first needs a destination, then either hands a submitting control to submission() or gives the
 * plain address. submission() has the form's pairs measured and built by encodedPairs(), and puts
 * them into the body or behind the address. A result that is too long is still returned, but
 * marked and without the pairs, and refuseIfTooLong() reports it.
 */
#include "render/window/target.h"

#include "WWW/parse.h"
#include "base/messages.h"
#include "base/text.h"
#include "platform/code_page.h"

namespace {

// Unchecked boxes and buttons send nothing. Of the submit buttons just the pressed one counts,
// told by its address in memory, so `pressed` must be the form's own control and not a copy.
bool contributes(const TCtrl& control, const TCtrl& pressed)
{
    switch (control.type) {
    case ControlType::Select:
    case ControlType::Button:
    case ControlType::Hidden:
    case ControlType::Text:
    case ControlType::Password:
    case ControlType::TextArea:
        return true;
    case ControlType::Checkbox:
    case ControlType::Radio:
        return control.currentState != 0;
    case ControlType::Submit:
        return &control == &pressed;
    default:
        return false;
    }
}

template <class Action>
void forEachPair(const TCtrl& pressed, Action action)
{
    for (const TCtrl& control : pressed.form->controls) {
        const std::string name = contributes(control, pressed) ? control.address().name : "";
        if (name.empty())
            continue;
        // The measuring pass comes through here too, so a password is noted even when the form
        // proves too long to send.
        if (control.type == ControlType::Password)
            notePasswordField(name, control.submittedValue());
        action(name, control.submittedValue());
    }
}

/// The form's names and values, escaped and joined; nothing when they take more than `room`.
std::optional<std::string> encodedPairs(const TCtrl& pressed, size_t room)
{
    // Measured first, so that a form takes no more memory than it needs, and one that is too long none.
    size_t length = 0;
    forEachPair(pressed, [&](std::string_view name, std::string_view value) {
        // The first pair has just its "=", a later one "&" as well: a=1 and b=2 count 3 and 4, the
        // 7 characters of a=1&b=2.
        const size_t punctuation = length == 0 ? 1 : 2;
        length +=
            punctuation + escapedLength(name, Escape::FormValue) + escapedLength(value, Escape::FormValue);
    });
    if (length > room)
        return std::nullopt;

    std::string pairs;
    pairs.reserve(length);
    forEachPair(pressed, [&](std::string_view name, std::string_view value) {
        pairs += joined({pairs.empty() ? "" : "&", HTEscape(name, Escape::FormValue), "=",
                         HTEscape(value, Escape::FormValue)});
    });
    return pairs;
}

Target submission(const TCtrl& pressed)
{
    const std::string_view action = pressed.address().action;
    const bool post = pressed.form->usesPost();
    Target target{std::string(action), post ? Method::Post : Method::Get};

    // The values of a GET take the place of the action's own query.
    const std::string_view base = post ? action : beforeFirst(action, '?');
    // One character is kept for the "?". The inner minimum stops the unsigned subtraction from
    // wrapping round when the base alone is over the limit; the room is then 0.
    auto pairs = encodedPairs(pressed, maxAddressLength - std::min(base.size() + 1, maxAddressLength));
    target.formIsCut = pressed.form->isCut;
    if (!pairs || target.formIsCut)
        target.tooLong = true;
    else if (post)
        target.body = std::move(*pairs);
    else if (!pairs->empty())
        target.address = joined({base, "?", *pairs});
    return target;
}

bool submits(const TCtrl& control)
{
    return control.type == ControlType::Submit ||
           (control.isTextLine() && countFormInputs(*control.form).submitButtons == 0);
}

/// A password field's address comes without the value that the page gave it.
std::optional<std::string> regionAddress(const TRegion& region)
{
    if (!region.destination())
        return std::nullopt;
    std::string address = HTAnchor_address(region.destination());
    // Cuts the value's length off the end, so the address must end with the value as address()
    // gives it.
    if (region.type == ControlType::Password)
        address.resize(address.size() - findCtrl(region)->address().value.size());
    return address;
}

} // namespace

std::string Target::displayable() const
{
    if (body.empty())
        return displayableAddress(address);
    return displayableAddress(joined({address, contains(address, "?") ? "&" : "?", body}));
}

bool Target::refuseIfTooLong() const
{
    // Asked first, because submission() sets tooLong for a cut form too, and shortening the texts
    // would not help there.
    if (formIsCut)
        HTAlert("The form cannot be submitted: the page gave it a value that is too long.");
    else if (tooLong)
        HTAlert("The form holds too much to be submitted. Shorten its texts.");
    return tooLong;
}

std::optional<Target> targetOf(const TRegion& region, bool closeQuote)
{
    auto address = regionAddress(region);
    if (!address)
        return std::nullopt;

    const TCtrl* const control = findCtrl(region);
    if (control && submits(*control))
        return submission(*control);
    if (control && closeQuote && !control->address().name.empty())
        return Target{joined({*address, "\""})};
    return Target{std::move(*address)};
}

std::string addressForScreen(std::string_view address)
{
    return fromHostText(displayableAddress(address));
}
