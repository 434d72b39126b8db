/// The converters that ask the user for a file name and save the document there.
#pragma once

#include "WWW/format.h"

HTConverter HTSaveFileAs;

/// The external viewer shows the file afterwards. An image that is a local file is shown where it is.
HTConverter HTSaveImageAs;
