#include "render/document/htext.h"

#include "WWW/hooks.h"
#include "WWW/mime.h"
#include "WWW/parse.h"
#include "base/hooks.h"
#include "base/memory.h"
#include "base/messages.h"
#include "base/request.h"
#include "base/settings.h"
#include "platform/files.h"
#include "render/document/hooks.h"

#include <algorithm>

namespace {

std::list<HText>::iterator placeOf(const HText* text)
{
    return std::ranges::find_if(documentList, [text](const HText& listed) { return &listed == text; });
}

bool isUnused(const HText& text)
{
    return text.lockCount == 0 && !text.isNew;
}

/// Loads never overlap, so a document that is still new and unlocked when the next one is made has failed.
void dropFailedDocuments()
{
    for (auto next = documentList.begin(); next != documentList.end();) {
        HText& text = *next++;
        if (text.lockCount == 0)
            HText_abandon(&text);
    }
}

void trimCache()
{
    const auto isFull = [] {
        return memoryIsShort() || std::ssize(documentList) > loaded ||
               !hasSpareDescriptors(descriptorsForAWindow);
    };
    while (isFull() && releaseCachedDocument()) {
    }
}

/// A list that something else interrupts gets no field.
void interruptSelect(HText* text)
{
    if (text->openSelect) {
        HText_endSelect(text);
        HText_endAnchor(text);
    }
}

} // namespace

DocumentLock::DocumentLock(HText* document) : text(document)
{
    if (text)
        ++text->lockCount;
}

DocumentLock::~DocumentLock()
{
    if (!text)
        return;
    --text->lockCount;
    if (isUnused(*text) && (text->stale || text->lacksItems || memoryIsShort()))
        HText_free(text);
}

HText* HText_new(HTParentAnchor* anchor)
{
    const ParentRef held(anchor);
    // Made apart from the list, so that cached documents can still give way to it.
    std::list<HText> made;
    HText* text = &made.emplace_back(anchor);
    text->shownAddress = displayableAddress(anchor->address);
    text->code = HTUtf8Mode ? DocumentCode::Utf8 : DocumentCode::Windows1252;
    HText_setStyle(text, &unstyled);

    const BusyLock busy;
    dropFailedDocuments();
    documentList.splice(documentList.end(), made);
    HTAnchor_setDocument(anchor, text);
    showInCurrentView(text);
    trimCache();
    renderStatus = HT_LOADED;
    return text;
}

bool HText_select(HText* text)
{
    if (reloadFlag)
        text->stale = true;
    if (text->stale || text->isNew)
        return false;
    const BusyLock busy;
    showInCurrentView(text);
    documentList.splice(documentList.end(), documentList, placeOf(text));
    return true;
}

void HText_setStale(HText* text)
{
    if (text)
        text->stale = true;
}

void HText_abandon(HText* text)
{
    if (!text || !text->isNew)
        return;
    text->isNew = false;
    text->stale = true;
    if (isUnused(*text))
        HText_free(text);
}

void HText_free(HText* text)
{
    if (!text)
        return;
    const BusyLock busy;
    const ParentRef anchor = text->anchor;
    const bool wasCurrent = HTAnchor_document(anchor.get()) == text;
    capfprtf(stdout, Message::DocumentFreed, text->shownAddress);
    documentList.erase(placeOf(text));
    if (!wasCurrent)
        return;

    const auto other = std::ranges::find_if(
        documentList, [&](const HText& listed) { return listed.anchor.get() == anchor.get(); });
    HTAnchor_setDocument(anchor.get(), other != documentList.end() ? &*other : nullptr);
    if (other == documentList.end())
        HTAnchor_delete(anchor.get());
}

bool releaseCachedDocument()
{
    const auto oldest = std::ranges::find_if(documentList, isUnused);
    if (oldest == documentList.end())
        return false;
    HText_free(&*oldest);
    return true;
}

bool makeRoomForFiles(int count)
{
    while (!hasSpareDescriptors(count)) {
        if (busyCount != 0)
            return false;
        const BusyLock busy;
        if (!releaseCachedDocument())
            return false;
    }
    return true;
}

void freeAllDocuments()
{
    while (!documentList.empty())
        HText_free(&documentList.front());
}

void HText_appendCharacter(HText* text, char c)
{
    text->records.putText({&c, 1});
}

void HText_appendText(HText* text, std::string_view characters)
{
    text->records.putText(characters);
}

void HText_setStyle(HText* text, const HTStyle* style)
{
    text->records.putStyle(style);
}

void HText_appendParagraph(HText* text)
{
    text->records.HText_putrec(RecordKind::Paragraph);
}

void HText_beginAnchor(HText* text, HTChildAnchor* anchor)
{
    interruptSelect(text);
    text->records.putAnchor(RecordKind::BeginAnchor, anchor);
}

void HText_endAnchor(HText* text)
{
    text->records.HText_putrec(RecordKind::EndRegion);
}

void HText_beginForm(HText* text, HTChildAnchor* formAnchor)
{
    HText_endForm(text);
    text->openForm = formAnchor;
    text->records.putAnchor(RecordKind::BeginForm, formAnchor);
}

void HText_endForm(HText* text)
{
    if (!std::exchange(text->openForm, nullptr))
        return;
    interruptSelect(text);
    text->records.HText_putrec(RecordKind::EndForm);
}

HTChildAnchor* HText_currentForm(const HText* text)
{
    return text->openForm;
}

void HText_markFormCut(HText* text)
{
    if (!HText_isFormCut(text, text->openForm))
        HTList_addObject(text->cutForms, text->openForm);
}

bool HText_isFormCut(const HText* text, const HTChildAnchor* form)
{
    return HTList_indexOf(text->cutForms, form) >= 0;
}

void HText_beginSelect(HText* text, std::string name)
{
    interruptSelect(text);
    text->openSelect = std::move(name);
    text->records.HText_putrec(RecordKind::BeginSelect);
}

void HText_appendOption(HText* text, HTChildAnchor* option, bool selected)
{
    text->records.putAnchor(selected ? RecordKind::SelectedOption : RecordKind::Option, option);
}

void HText_endSelect(HText* text)
{
    if (!text->openSelect)
        return;
    text->openSelect.reset();
    text->records.HText_putrec(RecordKind::EndOptions);
}

const std::optional<std::string>& HText_selectName(const HText* text)
{
    return text->openSelect;
}

void HText_cpyInput(HText* text, HTChildAnchor* anchor, const InputFields& fields)
{
    text->records.putInput(anchor, fields);
}

void HText_endAppend(HText* text)
{
    HText_endForm(text);
    text->records.close();
}
