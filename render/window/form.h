/// Forms and their controls. What the page gave a control stays in the address of its anchor; a control holds
/// only what the user has changed.
#pragma once

#include "render/document/char_map.h"
#include "render/document/control_address.h"
#include "render/window/region.h"

/// Neighbours in an array that the view owns. The controls of a form follow one another, and so do the
/// options of a list, so neither needs an allocation of its own.
template <class T>
class Slice {
public:
    Slice() = default;
    /// An empty slice at the array's end.
    explicit Slice(PagedArray<T>& items) : array(&items), first(items.end()) {}

    /// Only while the slice still reaches to the array's end.
    T& append(T item)
    {
        ++length;
        return array->push_back(std::move(item));
    }

    int count() const { return length; }
    T& operator[](int index) const { return first[index]; }
    auto begin() const { return first; }
    auto end() const { return first + length; }

private:
    PagedArray<T>* array = nullptr;
    typename PagedArray<T>::iterator first;
    int length = 0;
};

struct TForm;

struct TCtrl {
    TForm* form = nullptr;
    TRegion* region = nullptr;
    ControlType type = ControlType::None;
    int maxLength = 0;    ///< A list's longest label; a text area's columns.
    int initialState = 0; ///< 1 when checked; a list's first selected option; a text area's rows.
    int currentState = 0; ///< 1 when checked; a list's chosen option.
    Slice<HTChildAnchor*> options = {};

    /// The text in the screen's code, while it differs from what the page gave.
    std::optional<std::string> edited = {};

    bool isTextLine() const { return type == ControlType::Text || type == ControlType::Password; }
    ControlAddress address() const;

    /// The text of a field or a text area in the screen's code, the latter with CR LF between its lines.
    std::string initialValue() const;
    std::string value() const { return edited ? *edited : initialValue(); }
    void setValue(std::string text);

    /// The value for the server, in the document's code.
    std::string submittedValue() const;

    void switchOff()
    {
        type = ControlType::None;
        region = nullptr;
    }
};

struct TForm {
    const HTChildAnchor* anchor = nullptr;
    DocumentCode code = DocumentCode::Windows1252;
    Slice<TCtrl> controls = {};
    Slice<TCtrl*> radioButtons = {}; ///< In no particular order.
    bool isCut = false;              ///< The page gave it a value that was too long to be kept whole.

    bool usesPost() const;
};

/// Null for a link.
inline TCtrl* findCtrl(const TRegion& region)
{
    return region.control;
}

/// What decides how a form can be submitted.
struct FormInputs {
    int submitButtons = 0;
    int textLines = 0;
};
FormInputs countFormInputs(const TForm& form);

/// The text with every CR LF, lone CR and lone LF replaced by `ending`, cut to what one allocation holds.
std::string withLineEnds(std::string_view text, std::string_view ending);
