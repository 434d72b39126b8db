/// The pages that the FTP and news clients write themselves.
#pragma once

#include "WWW/anchor.h"
#include "WWW/stream.h"

/// The stream that renders such a page or, in download mode, saves it as HTML whose links lead to the server.
StructuredPtr newGeneratedPage(std::string_view address, HTParentAnchor* anchor, HTFormat output,
                               StreamPtr sink);
