/// The converters that ask the user for a file name and save the document there.
#pragma once

#include "WWW/format.h"

HTConverter HTSaveFileAs;

/// The external viewer shows the file afterwards. An image that is a local file is shown where it is.
HTConverter HTSaveImageAs;

/// The name under which to offer the document of an address: a plain name of modest length, which cannot
/// leave the directory or be a hidden file. Empty when the address ends in no name.
std::string proposedFileName(std::string_view address);
