/// Pieces of the pages that the protocols write themselves, such as directory listings.
#pragma once

#include "WWW/anchor.h"
#include "WWW/stream.h"

/// An element that holds only this text.
void putElement(HTStructured& target, int element, std::string_view text);

/// Starts an A element; either attribute may be null.
void HTStartAnchor(HTStructured& target, const char* name, const char* href);

void putLink(HTStructured& target, std::string_view href, std::string_view text);

/// The title, the heading and the link upwards of the listing of the anchor's directory.
void HTDirTitles(HTStructured& target, const HTParentAnchor* anchor);

/// Starts the link to an entry of the directory whose last segment, as written in its address, is `tail`.
void HTDirEntry(HTStructured& target, std::string_view tail, std::string_view entry);
