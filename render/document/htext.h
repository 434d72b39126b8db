/// Rendered documents and their cache.
///
/// A document is made by the stream that first writes to it, and belongs to `documentList`. Any allocation
/// may free one that is neither new nor locked. Each keeps its record file open, so the cache gives way to a
/// shortage of descriptors too.
#pragma once

#include "WWW/anchor.h"
#include "render/document/char_map.h"
#include "render/document/record_file.h"

#include <list>
#include <optional>
#include <string>
#include <utility>

struct HText {
    explicit HText(HTParentAnchor* owner) : anchor(owner) {}

    ParentRef anchor;
    std::string shownAddress; ///< Ready for the report of its end, which may come when no memory is left.
    int lockCount = 0;        ///< Kept by DocumentLock.
    RecordFile records;
    bool isNew = true; ///< Being loaded. The view that shows it clears this, or calls HText_abandon().
    HTChildAnchor* openForm = nullptr;
    std::optional<std::string> openSelect; ///< The name of the list that is being recorded.
    bool stale = false;                    ///< Not to be reused.
    bool lacksItems = false; ///< Links or controls were left out, which the next visit may have room for.
    DocumentCode code = DocumentCode::Windows1252; ///< Of the names and values of its controls.
    HTList<const HTChildAnchor*> cutForms;         ///< Those that lost a value, or the end of one.
};

/// Oldest first. Never destroyed: a signal or a fatal stop ends the program while views still hold locks.
inline std::list<HText>& documentList = *new std::list<HText>;

/// Keeps a document, or none, in the cache. When the last lock goes from a document that is no longer new,
/// the document is freed if it is stale or lacks items, or if memory is short.
class DocumentLock {
public:
    DocumentLock() = default;
    explicit DocumentLock(HText* document);
    DocumentLock(const DocumentLock& other) : DocumentLock(other.text) {}
    DocumentLock(DocumentLock&& other) noexcept : text(std::exchange(other.text, nullptr)) {}
    DocumentLock& operator=(DocumentLock other) noexcept
    {
        std::swap(text, other.text);
        return *this;
    }
    ~DocumentLock();

    explicit operator bool() const { return text != nullptr; }
    HText* get() const { return text; }
    HText* operator->() const { return text; }

private:
    HText* text = nullptr;
};

// The cache.

/// Makes the anchor's document, hands it to the view that is being loaded, and trims the cache.
HText* HText_new(HTParentAnchor* anchor);

/// Shows a cached document again, unless it must be loaded anew.
bool HText_select(HText* text);

/// These three accept null.
void HText_setStale(HText* text);
/// For a load that failed: a new document is never reused, and goes as soon as nothing locks it. One that
/// was shown before is left alone.
void HText_abandon(HText* text);
/// The document must not be locked.
void HText_free(HText* text);

/// What a new window asks to have spare, and what the cache leaves free: a window keeps one, and each load
/// needs some for its view's line file, the file that it reads or saves, its connections and the name lookup.
inline constexpr int descriptorsForAWindow = 16;

/// Frees cached documents that nothing shows, oldest first, until the program could open that many more files
/// or sockets: each of them keeps its record file open. False when it still could not, or while a BusyLock
/// keeps them.
bool makeRoomForFiles(int count);

/// For the end of the program, when no view is left.
void freeAllDocuments();

// Writing. Text is in the local code (see char_map.h).

void HText_appendCharacter(HText* text, char c);
void HText_appendText(HText* text, std::string_view characters);
void HText_setStyle(HText* text, const HTStyle* style);
void HText_appendParagraph(HText* text);

void HText_beginAnchor(HText* text, HTChildAnchor* anchor);
void HText_endAnchor(HText* text);

void HText_beginForm(HText* text, HTChildAnchor* formAnchor);
void HText_endForm(HText* text);
HTChildAnchor* HText_currentForm(const HText* text);

/// A value of the open form was too long to be kept, so the form must never be submitted.
void HText_markFormCut(HText* text);
bool HText_isFormCut(const HText* text, const HTChildAnchor* form);

void HText_beginSelect(HText* text, std::string name);
void HText_appendOption(HText* text, HTChildAnchor* option, bool selected);
void HText_endSelect(HText* text);
const std::optional<std::string>& HText_selectName(const HText* text);

void HText_cpyInput(HText* text, HTChildAnchor* anchor, const InputFields& fields);

/// Closes the record file so that it can be read; does nothing the second time.
void HText_endAppend(HText* text);
