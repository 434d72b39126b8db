/// Local files, and local copies of remote ones.
#pragma once

#include "WWW/access.h"

#include <optional>
#include <string>

/// The file that is being loaded, so that a converter can take it by its name instead of by a copy, which it
/// then tells in HTLocalFileUsed.
inline std::optional<std::string> HTLocalFileName;
inline bool HTLocalFileUsed = false;

/// Where the file of an address, or its local copy, would be.
std::optional<std::string> HTLocalName(std::string_view address);

/// Serves "file" and "ftp": what is remote and has no local copy goes to the FTP client.
HTLoader HTLoadFile;

StreamPtr HTFileSaveStream(HTParentAnchor* anchor);
