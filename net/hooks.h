/// What the network protocols ask of the folders above them.
#pragma once

#include "WWW/anchor.h"
#include "WWW/stream.h"

#include <string>

/// The structured stream that renders a page, or writes it as HTML for another output format.
StructuredPtr HTML_new(HTParentAnchor* anchor, HTFormat outputFormat, StreamPtr sink);

/// Tells the view that is being loaded that its document goes to a file, and asks whether that has been said.
void divertLoadToFile();
bool saving_to_file();

/// Has the external viewer show the file once the load is over.
void viewFileAfterLoad(const std::string& name);
