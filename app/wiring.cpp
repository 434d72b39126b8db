// Tells the protocol library which converters and protocols this program has.

#include "WWW/file.h"
#include "WWW/format.h"
#include "WWW/hooks.h"
#include "WWW/mime.h"
#include "net/http.h"
#include "net/news.h"
#include "net/save.h"
#include "net/telnet.h"
#include "render/document/converters.h"

namespace {

// One row names the converter that turns one format into another. The literals and the table last
// as long as the program, so views of them stay valid after registration.
struct Conversion {
    std::string_view input;
    std::string_view output;
    HTConverter* converter;
    int quality;
};

// No pair of input and output occurs twice, so the order of the rows never has to decide between
// two converters for the same pair.
constexpr Conversion conversions[] = {
    {"www/mime", "*", HTMIMEConvert, 100},
    {"text/html", "text/x-c", HTMLToC, 50},
    {"text/html", "www/lclfile", HTSaveFileAs, 50},
    {"text/html", "text/plain", HTMLToPlain, 50},
    {"text/html", "www/present", HTMLPresent, 100},
    {"text/plain", "text/html", HTPlainToHTML, 100},
    {"text/plain", "www/present", HTPlainPresent, 100},
    {"application/octet-stream", "www/present", HTSaveFileAs, 10},
    {"image/bmp", "www/present", HTSaveImageAs, 30},
    {"image/gif", "www/present", HTSaveImageAs, 30},
    {"image/jpeg", "www/present", HTSaveImageAs, 30},
    {"image/pcx", "www/present", HTSaveImageAs, 30},
    {"image/png", "www/present", HTSaveImageAs, 30},
    {"image/tiff", "www/present", HTSaveImageAs, 30},
    {"www/unknown", "www/present", HTSaveFileAs, 30},
    {"www/source", "www/present", HTSaveFileAs, 30},
};

// Schemes can share a loader: ftp and file both lead to HTLoadFile. Only the "file" row gives a
// third member; the others leave it at its default.
constexpr HTProtocol protocols[] = {
    {"ftp", HTLoadFile},       {"news", HTNews_load},
    {"http", HTLoadHTTP},      {"file", HTLoadFile, HTFileSaveStream},
    {"telnet", HTTelnet_load}, {"tn3270", HTTelnet_load},
    {"rlogin", HTTelnet_load},
};

} // namespace

void HTFormatInit()
{
    for (const Conversion& row : conversions)
        HTSetConversion(row.input, row.output, row.converter, row.quality);
}

void HTProtocolInit()
{
    for (const HTProtocol& protocol : protocols)
        HTRegisterProtocol(protocol);
}
