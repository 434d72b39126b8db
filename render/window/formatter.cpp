#include "render/window/formatter.h"

#include "base/fatal.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/prompts.h"
#include "render/document/converters.h"
#include "render/window/line_breaker.h"

#include <algorithm>

namespace {

/// Items between two looks at the keyboard and at memory. Both are powers of two.
constexpr unsigned textInterval = 1024;
constexpr unsigned formInterval = 512;

/// Formatting ends once this many blocks of the reserve have been given back.
constexpr int reserveLimit = 5;

/// The reason that the report of left-out links and fields gives.
std::string_view reasonWords(LeftOutReason reason)
{
    switch (reason) {
    case LeftOutReason::PageShare:
        return "the page has used its share of memory";
    case LeftOutReason::FormAddressTooLong:
        return "the address of their form is too long";
    case LeftOutReason::RegionLimit: {
        static const std::string limit = "a page holds at most " + std::to_string(maxRegions) + " of them";
        return limit;
    }
    case LeftOutReason::MemoryShort:
        break;
    }
    return "memory is short";
}

/// The numbers held to what the writer puts in an Input record of that type, since a damaged record file may
/// hold any; none for a type that such a record never has.
std::optional<InputFields> asWritten(const InputFields& fields)
{
    // A list's own record begins it without numbers, which its options then give. A damaged Input record
    // of one is taken as that.
    if (fields.type == ControlType::Select)
        return InputFields{.type = ControlType::Select};
    const std::optional<InputBounds> bounds = writtenBounds(fields.type);
    if (!bounds)
        return std::nullopt;
    // A negative number counts as none.
    return InputFields{
        .type = fields.type,
        .maxLength = std::clamp(fields.maxLength, std::max(bounds->leastLength, 0), bounds->mostLength),
        .state = std::clamp(fields.state, std::max(bounds->leastState, 0), bounds->mostState),
    };
}

class Formatter {
public:
    Formatter(HText& source, int width, Rendering& target)
        : document(source), rendering(target), lines(target, width)
    {
    }

    bool run();

private:
    bool putText(std::string_view text);
    void obey(const Record& record);
    bool countItem() { return formattedCount++ % interval != 0 || mayGoOn(); }
    bool mayGoOn() const;
    bool hasRoom(size_t count);

    TRegion* beginRegion(HTChildAnchor* anchor, ControlType type);
    void endSelectRegion();
    void endRegion();
    void newForm(const HTChildAnchor* anchor);
    void newInput(HTChildAnchor* anchor, const InputFields& fields);
    void newCtrl(HTChildAnchor* anchor, const InputFields& fields);
    void skipCtrl();
    void addOption(HTChildAnchor* option, bool selected);

    HText& document;
    Rendering& rendering;
    LineBreaker lines;

    unsigned formattedCount = 0; ///< Characters and other records.
    unsigned interval = textInterval;
    int leftOut = 0;
    LeftOutReason leftOutReason = LeftOutReason::RegionLimit;

    /// Innermost last. Null stands for the regions that were left out, whose ends still come.
    PagedArray<TRegion*> openRegions;
    TForm* currentForm = nullptr;
    TCtrl* currentCtrl = nullptr; ///< The list that takes options; any other region ends that.
};

bool Formatter::run()
{
    HText_endAppend(&document);
    RecordReader recordFile(document.records);
    if (HTML_skippedItems != 0)
        capfprtf(stderr, Message::ItemsLeftOut, std::exchange(HTML_skippedItems, 0),
                 reasonWords(std::exchange(HTML_skipReason, LeftOutReason::MemoryShort)));
    reserveHighWater = reserveHasLost(reserveLimit) ? reserveLimit : 0;

    for (Record record = recordFile.next(); record.kind != RecordKind::End; record = recordFile.next()) {
        if (record.kind == RecordKind::Text) {
            if (!putText(record.text))
                break;
        } else {
            obey(record);
            if (!countItem())
                break;
        }
    }

    lines.finish();
    rendering.regions.finish(rendering.lineFile.recordOffset(rendering.lineFile.lineCount()));
    if (leftOut > 0)
        capfprtf(stderr, Message::ItemsLeftOut, leftOut, reasonWords(leftOutReason));
    if (formattedCount == 0)
        capfprtf(stderr, Message::FileNotOpened, "HText image ", document.records.name());
    return formattedCount > 0;
}

bool Formatter::putText(std::string_view text)
{
    while (!text.empty()) {
        // Each character is an item; the piece ends with the one that the next look follows.
        const std::string_view piece = text.substr(0, (interval - formattedCount) % interval + 1);
        lines.putText(piece);
        text.remove_prefix(piece.size());
        formattedCount += piece.size() - 1;
        if (!countItem())
            return false;
    }
    return true;
}

bool Formatter::mayGoOn() const
{
    // The first stretch is formatted however short memory is, so that there is something to show.
    const bool outOfMemory = formattedCount > 1 && reserveHighWater >= reserveLimit;
    if (outOfMemory || rendering.lineFile.lineCount() > maxLines) {
        capfprtf(stderr, Message::FormattingCutShort);
        return false;
    }
    return !poll_stop_key("format", "Formatting");
}

void Formatter::obey(const Record& record)
{
    switch (record.kind) {
    case RecordKind::Style:
        return lines.setStyle(record.style);
    case RecordKind::Paragraph:
        return lines.endParagraph();
    case RecordKind::BeginAnchor:
        beginRegion(record.anchor, ControlType::Link);
        return;
    case RecordKind::EndRegion:
        return endRegion();
    case RecordKind::BeginForm:
        return newForm(record.anchor);
    case RecordKind::Input:
        return newInput(record.anchor, record.input);
    case RecordKind::BeginSelect:
        return newCtrl(nullptr, {.type = ControlType::Select});
    case RecordKind::Option:
    case RecordKind::SelectedOption:
        return addOption(record.anchor, record.kind == RecordKind::SelectedOption);
    case RecordKind::EndOptions:
        return endSelectRegion();
    case RecordKind::ReadError:
        capfprtf(stderr, Message::RecordReadFailed);
        breakout("TURLView::FormatHTML", Fatal::ReadRecord);
    default:
        return;
    }
}

/// Whether a list of that length may grow. The reserve would not last until the next look at memory.
bool Formatter::hasRoom(size_t count)
{
    const bool memoryIsShort = reserveHighWater >= reserveLimit;
    if (count < maxRegions && !memoryIsShort)
        return true;
    ++leftOut;
    leftOutReason = memoryIsShort ? LeftOutReason::MemoryShort : LeftOutReason::RegionLimit;
    return false;
}

TRegion* Formatter::beginRegion(HTChildAnchor* anchor, ControlType type)
{
    currentCtrl = nullptr;
    TRegion* region = nullptr;
    if (hasRoom(rendering.regions.count())) {
        region = &rendering.regions.add({.anchor = anchor, .type = type});
        lines.markStart(*region);
    }
    return openRegions.push_back(region);
}

/// Ends a list's options. Its region is the field that follows, without any text that stood among them.
void Formatter::endSelectRegion()
{
    if (currentCtrl && !openRegions.empty() && openRegions.back() == currentCtrl->region)
        lines.markStart(*currentCtrl->region);
}

void Formatter::endRegion()
{
    if (openRegions.empty())
        return;
    if (TRegion* const region = openRegions.back())
        lines.markEnd(*region);
    openRegions.pop_back();
}

void Formatter::newForm(const HTChildAnchor* anchor)
{
    interval = formInterval;
    currentForm = nullptr;
    if (!hasRoom(rendering.forms.size()))
        return;
    currentForm = &rendering.forms.push_back(
        {anchor, document.code, Slice(rendering.controls), Slice(rendering.radioButtons)});
    currentForm->isCut = HText_isFormCut(&document, anchor);
}

void Formatter::newInput(HTChildAnchor* anchor, const InputFields& fields)
{
    // A letter that no Input record has tells nothing of what the control was, so its field is shown as
    // text, as one outside a form is, rather than made into something that the user could submit or change.
    if (const std::optional<InputFields> written = asWritten(fields))
        newCtrl(anchor, *written);
    else
        skipCtrl();
}

void Formatter::newCtrl(HTChildAnchor* anchor, const InputFields& fields)
{
    if (!currentForm)
        return skipCtrl();
    TRegion* const region = beginRegion(anchor, fields.type);
    if (!region)
        return;

    TCtrl& control = currentForm->controls.append({currentForm, region, fields.type, fields.maxLength,
                                                   fields.state, fields.state, Slice(rendering.options)});
    region->control = &control;
    if (control.type == ControlType::Radio)
        currentForm->radioButtons.append(&control);
    if (control.type == ControlType::Select)
        currentCtrl = &control;
}

/// A control whose field is shown as text. Its end still comes.
void Formatter::skipCtrl()
{
    currentCtrl = nullptr;
    openRegions.push_back(nullptr);
}

void Formatter::addOption(HTChildAnchor* option, bool selected)
{
    if (!currentCtrl || !option || !option->tag || !hasRoom(rendering.options.size()))
        return;
    // Until the form is reset, the current state counts the options that are marked.
    if (selected && currentCtrl->currentState++ == 0)
        currentCtrl->initialState = currentCtrl->options.count();
    currentCtrl->options.append(option);
    currentCtrl->maxLength = std::max(currentCtrl->maxLength, static_cast<int>(option->tag.view().size()));
}

} // namespace

bool FormatHTML(HText& document, int width, Rendering& rendering)
{
    return Formatter(document, width, rendering).run();
}
