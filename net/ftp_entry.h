/// The kinds of FTP server, and what a line of a directory listing means for each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class HTFTPServerType {
    Generic,
    MachTen,
    Unix,
    Vms,
    Cms,
    Dcts,
    TcpConnect,
    MacOs,     ///< A Macintosh server that says so in its reply to SYST.
    MacBinary, ///< One that shows it by accepting MACB.
    Windows,
};

/// Whether the server's long listing can be read; of the others only the names are asked.
bool HTFTPUseList(HTFTPServerType server);

struct HTFTPEntry {
    std::string name;
    std::string type;  ///< Empty when unknown.
    std::string date;  ///< Likewise.
    uint64_t size = 0; ///< Likewise 0.
};

int HTFTP_compareNames(const HTFTPEntry& a, const HTFTPEntry& b);

/// What the reading of a listing's lines depends on.
struct ListingContext {
    HTFTPServerType server = HTFTPServerType::Generic;
    int currentYear = 0;
    bool isFirstLine = true;
};

/// Nothing for a line that is not to be shown. A first line may reveal another kind of server.
std::optional<HTFTPEntry> parseListingLine(std::string_view line, ListingContext& context);
