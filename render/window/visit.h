/// What a window asks to be loaded, and what it remembers of it.
#pragma once

#include "render/document/htext.h"

#include <optional>
#include <string>

/// Where a view stands in its document; -1 for none.
struct Position {
    int anchorIndex = -1;
    int topLine = -1;
};

/// An entry of a window's history.
struct TVisitedURL {
    std::string url;
    std::optional<std::string> referer = {};
    Position position = {}; ///< As the user left the document.

    /// The result of a POST, which no address leads back to. It is kept for as long as it is remembered.
    DocumentLock posted = {};
};

/// Words for the searchable index that a document stands for.
struct Query {
    std::string keywords; ///< In the document's code.
    HTParentAnchor* index = nullptr;
};

struct LoadRequest {
    std::string address;
    Position position = {};
    DocumentLock posted = {}; ///< Is shown in place of loading the address.
    std::optional<Query> query = {};
    bool keepsFormValues = false; ///< The page is the one that is shown, and the user has not left it.
};
