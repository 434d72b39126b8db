/// Where a link or a control leads, and what a form sends.
#pragma once

#include "render/window/form.h"

enum class Method { None, Get, Post };

struct Target {
    std::string address;
    Method method = Method::None; ///< None unless a form is submitted.
    std::string body = {};        ///< For a POST.
    bool tooLong = false;         ///< The form's values do not fit an address, and are left out.
    bool formIsCut = false;       ///< It is too long by the page's own values, which were not kept whole.

    /// The address with a POST's values behind it, and without any password: for showing and storing.
    std::string displayable() const;

    /// Tells the user when the target cannot be used for its length.
    bool refuseIfTooLong() const;
};

/// Nothing for a region without a destination. A submit button gives the submission of its form, and so does
/// a text field in a form that has no such button. Any other control gives its own address, which
/// `closeQuote` ends with the quote that its value lacks.
std::optional<Target> targetOf(const TRegion& region, bool closeQuote);

/// An address without its passwords, in the screen's code.
std::string addressForScreen(std::string_view address);
