/// The table through which the anchor graph finds parents by address and children by tag. It never allocates,
/// and it does not keep an anchor alive.
#pragma once

#include "WWW/anchor.h"

/// Accesses and hosts are the same in either case, paths and user names are not. A file address with a drive
/// letter ignores case altogether.
bool HTAnchor_sameAddress(std::string_view a, std::string_view b);

HTParentAnchor* findListedParent(std::string_view address);
/// Tags are the same in either case.
HTChildAnchor* findListedChild(const HTParentAnchor* parent, std::string_view tag);

void HTAnchor_hash(HTParentAnchor* anchor);
void HTAnchor_hash(HTChildAnchor* anchor);
/// Accepts an anchor that is not listed.
void HTAnchor_unhash(HTAnchor* anchor);
