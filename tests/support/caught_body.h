#pragma once

#include "WWW/atom.h"

#include <string>
#include <vector>

/// While it lives, any document can be converted to `output`, and ends up here.
struct CaughtBody {
    CaughtBody();

    HTFormat output;
    std::string format; ///< Of the document; empty when no stream was asked for.
    std::string bytes;
    std::vector<size_t> writes; ///< Their sizes.
};
