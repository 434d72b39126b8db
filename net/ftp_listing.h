/// A directory listing: reading it into sorted entries, and writing those as a page.
#pragma once

#include "WWW/btree.h"
#include "WWW/stream.h"
#include "net/ftp_entry.h"
#include "net/line_reader.h"

struct FtpListing {
    HTBTree<HTFTPEntry> entries{HTFTP_compareNames};
    bool lineWasCut = false;
    bool wasAbandoned = false; ///< It was too long to be read to its end.
};

FtpListing readListing(CharacterSource data, HTFTPServerType server);

/// Writes what follows the titles of the directory at `address`. False when the user stopped it.
bool writeListing(HTStructured& page, std::string_view address, const FtpListing& listing,
                  std::string_view welcome);
