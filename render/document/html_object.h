/// The inside of the HTML stream, which records what the parser finds in a rendered document. html.cpp has
/// the stream, its text and its element stack; the elements are in html_structure.cpp, html_links.cpp,
/// html_metadata.cpp and html_forms.cpp.
#pragma once

#include "WWW/chunk.h"
#include "WWW/html_dtd.h"
#include "WWW/stream.h"
#include "base/once_alert.h"
#include "render/document/htext.h"
#include "render/document/memory_gate.h"

#include <optional>
#include <string>
#include <vector>

/// The attributes of a start tag, by their numbers in the DTD.
struct Attributes {
    bool has(int index) const { return present[index]; }
    bool hasValue(int index) const { return present[index] && value[index]; }
    bool given(int index) const { return hasValue(index) && *value[index]; }
    /// As written; empty when there is no value.
    std::string_view operator[](int index) const { return hasValue(index) ? value[index] : ""; }

    const bool* present;
    const char* const* value;
};

class HTMLObject : public HTStructured {
public:
    HTMLObject(HTParentAnchor* owner, StreamPtr sink);

    /// For C source, where everything but preformatted text is a comment.
    void setCommentMarks(std::string_view start, std::string_view end);

    /// Takes content, which the innermost element may drop, collect or keep as it is.
    void putText(std::string_view characters);
    void startElement(int element, Attributes attributes);
    void endElement(int element);
    void finish();

    StreamPtr target; ///< Receives nothing, and only ends with this stream.

private:
    static constexpr int noElement = -1;

    struct OpenElement {
        const HTStyle* style;
        int element;
        bool insidePre;
    };

    /// An image inside a link, which becomes a link of its own behind that one.
    struct PendingLink {
        ChildRef anchor;
        std::string text;
    };

    /// Of the open selection list.
    struct OptionState {
        int count = 0;
        size_t widestLabel = 0;
    };

    /// As the tag asks for it; 0 or less leaves it to the text.
    struct TextAreaSize {
        int columns = 0;
        int rows = 0;
    };

    // html.cpp
    void HTML_applyStyle();
    void requestStyle(const HTStyle* style);
    void restoreStyle() { requestStyle(stack.back().style); }
    void putFlowing(std::string_view characters);
    void record(std::string_view characters) { HText_appendText(text.get(), characters); }
    /// For showing an address or form data, which come in the document's code.
    std::string localText(std::string_view data) const { return toLocalText(data, text->code); }
    void endLine(int newBreakState);
    void breakLine(int newBreakState);
    void push(int element);
    void pop(int element);

    // html_structure.cpp
    void dispatchStart(int element, Attributes attributes);
    void startParagraph(int element, Attributes attributes);
    void startListItem();
    void putRule();
    void startTitle();
    void collectTitle(std::string_view characters);
    void endTitle();

    // html_links.cpp
    bool admitsLink(size_t bytes) { return gate.admits(bytes + baseLength); }
    ChildRef makeLink(std::string_view address, std::string_view tag = "", const HTAtom* type = nullptr);
    std::string fileLabel(std::string_view address, std::string_view fallback) const;
    void beginRegion(const ChildRef& source);
    void putLink(const ChildRef& source, std::string_view label);
    void HTML_putAttribute(std::string_view value, std::string_view fallback, std::string_view gap = " ");
    void startAnchor(Attributes attributes);
    void HTML_closeAnchor();
    void startImage(std::string_view placeholder, Attributes attributes);
    void startFrame(std::string_view label, Attributes attributes, int address, int name);

    // html_metadata.cpp
    void startBase(Attributes attributes);
    void rebase(std::string_view address);
    void startIndex(Attributes attributes);
    void startMeta(Attributes attributes);
    void switchToUtf8();
    bool obeyHeader(std::string_view header, std::string_view content);
    void showMeta(Attributes attributes, bool isRefresh);
    void putRefreshContent(std::string_view content);

    // html_forms.cpp
    bool acceptsControls() const { return HText_currentForm(text.get()) && !HText_selectName(text.get()); }
    std::string formText(std::string_view written) const;
    std::string formValue(std::string_view written);
    std::optional<std::string_view> admitControl(size_t bytes, size_t valueLength = 0);
    ChildRef makeControl(const std::optional<std::string>& address);
    void startForm(Attributes attributes);
    void startInput(Attributes attributes);
    bool putInputImage(Attributes attributes);
    void putInput(const ChildRef& control, const InputFields& fields, std::string_view field);
    void startSelect(Attributes attributes);
    void startOption(Attributes attributes);
    void endSelect();
    void startTextArea(Attributes attributes);
    void collectTextArea(std::string_view characters);
    void showTextAreaContent(std::string_view content);
    void endTextArea();
    void putTextArea(std::string_view name, TextAreaSize wanted, std::string_view content);

    ParentRef anchor;
    size_t baseLength; ///< Of the address that links are resolved against.
    DocumentLock text; ///< None until the first style is applied.
    std::string_view commentStart;
    std::string_view commentEnd;

    bool stylePending = true;
    const HTStyle* newStyle = HTML_defaultStyle();
    std::vector<OpenElement> stack; ///< Innermost last, on top of an entry for the document itself.
    bool overflowReported = false;
    int overflowReports = 0;

    int HTML_breakState = 0; ///< Line ends since the last text, so that they are not doubled.
    int HTML_listDepth = 0;
    bool HTML_baseSeen = false;
    bool titleOpen = false;
    HTChunk chunk{128}; ///< The text of the title or of a text area.

    MemoryGate gate;
    bool HTML_anchorOpen = false;
    bool imageInAnchor = false;
    std::string HTML_linkLabel; ///< Names the open link when an image is all that it shows.
    std::vector<PendingLink> HTML_pendingLinks;

    OptionState HTML_optionState;
    std::optional<std::string> HTML_textareaName; ///< None unless the open text area will be a control.
    TextAreaSize HTML_textareaSize;

    struct {
        OnceAlert title{"The page's title is too long and was cut."};
        OnceAlert listDepth{"Lists are nested too deeply to indent them any further."};
        OnceAlert address{"A link or form field was left out: its address is too long."};
        OnceAlert pendingLinks{"A link holds too many images; some were left out."};
        OnceAlert options{"A selection list has too many options; some were left out."};
        OnceAlert value{"A value in a form is too long and was cut; the form cannot be submitted."};
        OnceAlert rows{"A text area has too many rows; only the first are shown."};
    } alerts;
};
