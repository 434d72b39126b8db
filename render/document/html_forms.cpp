#include "WWW/sgml.h"
#include "base/text.h"
#include "render/document/control_address.h"
#include "render/document/converters.h"
#include "render/document/html_object.h"
#include "render/document/references.h"

#include <algorithm>

namespace {

constexpr char filler = '_';
constexpr int minFieldWidth = 20;
constexpr int minRows = 6;
constexpr size_t minLabelWidth = 2;
constexpr size_t listPadding = 2;
constexpr int maxOptions = 20000;

ControlType inputType(std::string_view name)
{
    using enum ControlType;
    constexpr std::pair<std::string_view, ControlType> types[] = {
        {"button", Button}, {"checkbox", Checkbox}, {"file", File},   {"hidden", Hidden},
        {"image", Image},   {"password", Password}, {"radio", Radio}, {"reset", Reset},
        {"submit", Submit}, {"text", Text},
    };
    for (const auto& [known, type] : types)
        if (equalsIgnoringCase(name, known))
            return type;
    return None;
}

int32_t numberIn(std::string_view value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(leadingNumber(value), INT32_MIN, INT32_MAX));
}

/// What an INPUT looks like before its value is filled in, in the local code.
std::string fieldText(const InputFields& fields, const std::optional<std::string>& value, DocumentCode code)
{
    switch (fields.type) {
    case ControlType::Reset:
    case ControlType::Submit: {
        std::string label = value                               ? toLocalText(*value, code)
                            : fields.type == ControlType::Reset ? "Reset"
                                                                : "Submit";
        std::ranges::replace(label, ' ', hardSpace);
        return joined({"{", label, "}"});
    }
    case ControlType::Checkbox:
        return "[X]";
    case ControlType::Radio:
        return "(*)";
    case ControlType::File:
    case ControlType::Password:
    case ControlType::Text: {
        const auto valueWidth = static_cast<int>(value ? toScreenText(*value, code).size() : 0);
        const int width = fields.size > 0 ? fields.size : std::max(valueWidth, minFieldWidth);
        return std::string(std::min(width, maxFieldWidth), filler);
    }
    default:
        return "";
    }
}

struct Extent {
    int columns = minFieldWidth;
    int rows = 0;
};

Extent extentOf(std::string_view lines)
{
    Extent extent;
    for (; !lines.empty(); ++extent.rows)
        extent.columns = std::max(extent.columns, static_cast<int>(takeField(lines, '\n').size()));
    return extent;
}

} // namespace

std::string HTMLObject::formText(std::string_view written) const
{
    return HTML_formText(written, text->code);
}

std::string HTMLObject::formValue(std::string_view written)
{
    if (written.size() > maxFormValue) {
        alerts.value.raise();
        HText_markFormCut(text.get());
    }
    return formText(written);
}

/// The open form's action, when a control with that much text may be made; otherwise it counts as skipped.
std::optional<std::string_view> HTMLObject::admitControl(size_t bytes, size_t valueLength)
{
    const HTChildAnchor* form = HText_currentForm(text.get());
    const HTAnchor* destination = form ? HTAnchor_followMainLink(form) : nullptr;
    if (!destination) {
        HTML_skipItem(LeftOutReason::FormAddressTooLong);
        return std::nullopt;
    }
    const std::string_view action = HTAnchor_parent(destination)->address;
    return gate.admits(action.size() + bytes + valueLength, valueLength) ? std::optional(action)
                                                                         : std::nullopt;
}

/// None for an address that came out too long.
ChildRef HTMLObject::makeControl(const std::optional<std::string>& address)
{
    if (!address) {
        alerts.address.raise();
        HText_markFormCut(text.get());
        return {};
    }
    ChildRef control = HTAnchor_findChild(anchor.get(), "");
    HTAnchor_link(control.get(), HTAnchor_newUnlisted(*address).get(), nullptr);
    return control;
}

void HTMLObject::startForm(Attributes attributes)
{
    const std::string method =
        attributes.hasValue(HTML_FORM_METHOD) ? lowerCased(attributes[HTML_FORM_METHOD]) : "get";
    HTML_applyStyle();
    if ((method != "get" && method != "post") || HTML_anchorOpen ||
        !admitsLink(attributes[HTML_FORM_ACTION].size()))
        return;

    std::string action(beforeFirst(HTML_attributeURL(attributes[HTML_FORM_ACTION]), '#'));
    if (action.empty())
        action = HTAnchor_currentAddress(anchor.get());
    HText_beginForm(text.get(), makeLink(action, "", HTAtom_for(method)).get());
}

void HTMLObject::startInput(Attributes attributes)
{
    InputFields fields = {
        .type = attributes.has(HTML_INPUT_TYPE) ? inputType(attributes[HTML_INPUT_TYPE]) : ControlType::Text,
        .maxLength = numberIn(attributes[HTML_INPUT_MAXLENGTH]),
        .size = numberIn(attributes[HTML_INPUT_SIZE]),
        .state = attributes.has(HTML_INPUT_CHECKED),
    };
    if (!acceptsControls() || fields.type == ControlType::None)
        return;

    const bool showsImage = fields.type == ControlType::Image && putInputImage(attributes);
    if (showsImage)
        fields.type = ControlType::Submit;
    const bool isButton = fields.type == ControlType::Submit || fields.type == ControlType::Reset;
    if (!isButton && !attributes.given(HTML_INPUT_NAME))
        return;

    const bool altIsValue =
        showsImage && attributes.given(HTML_INPUT_ALT) && !attributes.given(HTML_INPUT_VALUE);
    const int valueAttribute = altIsValue ? HTML_INPUT_ALT : HTML_INPUT_VALUE;
    const auto action = admitControl(attributes[HTML_INPUT_NAME].size(), attributes[valueAttribute].size());
    if (!action)
        return;

    std::optional<std::string> value;
    if (attributes.hasValue(valueAttribute))
        value = formValue(attributes[valueAttribute]);
    const std::string name = formText(attributes[HTML_INPUT_NAME]);
    if (const ChildRef control = makeControl(makeControlAddress(*action, name, value.value_or(""))))
        putInput(control, fields, fieldText(fields, value, text->code));
}

/// Shows the picture of an image button as a link; false when there is none.
bool HTMLObject::putInputImage(Attributes attributes)
{
    if (!attributes.hasValue(HTML_INPUT_SRC) || !admitsLink(attributes[HTML_INPUT_SRC].size()))
        return false;

    const std::string address = HTML_attributeURL(attributes[HTML_INPUT_SRC]);
    const bool showsAlt = attributes.given(HTML_INPUT_ALT) && attributes.given(HTML_INPUT_VALUE);
    const std::string label =
        showsAlt ? localText(formText(attributes[HTML_INPUT_ALT])) : fileLabel(address, "[IMAGE]");
    HTML_applyStyle();
    putText(" ");
    putLink(makeLink(address), label);
    putText(" ");
    return true;
}

void HTMLObject::putInput(const ChildRef& control, const InputFields& fields, std::string_view field)
{
    const std::string_view gap = fields.type == ControlType::Hidden ? "" : " ";
    HTML_applyStyle();
    putText(gap);
    HText_cpyInput(text.get(), control.get(), fields);
    putText(field);
    HText_endAnchor(text.get());
    putText(gap);
}

void HTMLObject::startSelect(Attributes attributes)
{
    const std::string_view name = attributes[HTML_SELECT_NAME];
    if (!acceptsControls() || HTML_anchorOpen || name.empty() || !gate.admits(0))
        return;
    HTML_optionState = {.widestLabel = minLabelWidth};
    HTML_applyStyle();
    HText_beginSelect(text.get(), formText(name));
}

void HTMLObject::startOption(Attributes attributes)
{
    const std::optional<std::string>& name = HText_selectName(text.get());
    const int valueAttribute = attributes.has(HTML_OPTION_VALUE) ? HTML_OPTION_VALUE : HTML_OPTION_LABEL;
    if (!name || !attributes.given(HTML_OPTION_LABEL) || !attributes.hasValue(valueAttribute))
        return;
    if (HTML_optionState.count == maxOptions)
        return alerts.options.raise();

    const std::string label = toScreenText(formText(attributes[HTML_OPTION_LABEL]), text->code);
    const auto action = admitControl(name->size() + label.size() + attributes[valueAttribute].size());
    if (!action)
        return;
    const ChildRef option = makeControl(
        makeOptionAddress(*action, ++HTML_optionState.count, *name, formValue(attributes[valueAttribute])));
    if (!option)
        return;

    option->tag = HeapString(label);
    HText_appendOption(text.get(), option.get(), attributes.has(HTML_OPTION_SELECTED));
    HTML_optionState.widestLabel = std::max(HTML_optionState.widestLabel, label.size());
}

void HTMLObject::endSelect()
{
    if (!HText_selectName(text.get()))
        return;
    putText(" ");
    HText_endSelect(text.get());
    const size_t width = std::min<size_t>(HTML_optionState.widestLabel + listPadding, maxFieldWidth);
    putText(std::string(width, filler));
    HText_endAnchor(text.get());
    putText(" ");
}

void HTMLObject::startTextArea(Attributes attributes)
{
    HTChunkClear(chunk);
    HTML_textareaName.reset();
    if (!acceptsControls() || !attributes.given(HTML_TEXTAREA_NAME) || !gate.admits(0))
        return;
    HTML_applyStyle();
    HTML_textareaName = formText(attributes[HTML_TEXTAREA_NAME]);
    HTML_textareaSize = {numberIn(attributes[HTML_TEXTAREA_COLS]), numberIn(attributes[HTML_TEXTAREA_ROWS])};
}

/// Content that makes no control is shown as text. It is collected all the same, because it comes in the
/// document's code, where a character may be split between two writes.
void HTMLObject::collectTextArea(std::string_view characters)
{
    if (HTML_textareaName && !gate.isOpen()) {
        gate.leaveOut();
        HTML_textareaName.reset();
        showTextAreaContent(formText(chunk.view()));
    }
    for (;;) {
        // One more than a value may have, so that formValue() can tell.
        const std::string_view piece = characters.substr(0, maxFormValue + 1 - chunk.size);
        HTChunkPuts(chunk, piece);
        characters.remove_prefix(piece.size());
        if (characters.empty() || HTML_textareaName)
            return;
        showTextAreaContent(chunk.view());
    }
}

void HTMLObject::showTextAreaContent(std::string_view content)
{
    record(localText(content));
    HTChunkClear(chunk);
}

void HTMLObject::endTextArea()
{
    if (HTML_textareaName)
        putTextArea(*HTML_textareaName, HTML_textareaSize, formValue(chunk.view()));
    else
        showTextAreaContent(chunk.view());
    HTChunkClear(chunk);
    HTML_textareaName.reset();
}

void HTMLObject::putTextArea(std::string_view name, TextAreaSize wanted, std::string_view content)
{
    const Extent extent = extentOf(toScreenLines(content, text->code));
    const int columns = std::min(wanted.columns > 0 ? wanted.columns : extent.columns, maxFieldWidth);
    const int wantedRows = wanted.rows > 0 ? wanted.rows : std::max(extent.rows, minRows);
    const int rows = std::min(wantedRows, maxTextAreaRows);
    if (rows < wantedRows)
        alerts.rows.raise();

    // The field counts too, or a short tag, repeated, could fill the disk.
    const auto action = admitControl(name.size() + static_cast<size_t>(rows * columns), content.size());
    const ChildRef control = action ? makeControl(makeControlAddress(*action, name, content)) : ChildRef();
    if (!control)
        return;

    record("\n");
    HText_cpyInput(text.get(), control.get(),
                   {.type = ControlType::TextArea, .maxLength = columns, .state = rows});
    const std::string row = std::string(columns, filler) + '\n';
    for (int i = 0; i < rows; ++i)
        record(row);
    HText_endAnchor(text.get());
    ++HTML_breakState;
}
