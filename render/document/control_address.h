/// The address that a form control's anchor leads to. It carries the form's action, the control's name and
/// its initial value:
///
///     action?&NAME="VALUE         a control with a name
///     action                      a button without one
///     action(3)?&NAME="VALUE      the third option of a list
///
/// Names and values are in the document's code, and come out of the address byte for byte as they went in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct ControlAddress {
    std::string_view action; ///< Absolute and without a fragment. An option's ends in its number.
    std::string name;        ///< Empty when the address names no control.
    std::string_view value;
};

/// None when the result would be too long for an address.
std::optional<std::string> makeControlAddress(std::string_view action, std::string_view name,
                                              std::string_view value);
std::optional<std::string> makeOptionAddress(std::string_view action, int number, std::string_view name,
                                             std::string_view value);

/// The result points into `address`.
ControlAddress parseControlAddress(std::string_view address);
