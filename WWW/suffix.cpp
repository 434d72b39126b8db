/*
 * Finds the content type and encoding for a file name by its suffix, and a suffix for a type. One
 * list of records serves both directions, while two records outside it hold the types for names
 * that match no suffix. The public functions first see that the built-in rows are stored, which
 * happens through the same HTSetSuffix that callers use, so a later call replaces what a row gave.
 */
#include "WWW/format.h"

#include "WWW/list.h"
#include "base/text.h"

namespace {

struct HTSuffix {
    HeapString suffix;
    FileType type{};
    int quality = 0;
};

struct BuiltInSuffixes {
    std::string_view suffixes;
    std::string_view rep;
    std::string_view encoding;
    int quality;
};

constexpr BuiltInSuffixes builtInSuffixes[] = {
    {".mime", "www/mime", "8bit", 100},
    {".bmp .BMP", "image/bmp", "binary", 100},
    {".gif .GIF", "image/gif", "binary", 100},
    {".jpeg .JPEG .jpe .JPE .jpg .JPG", "image/jpeg", "binary", 100},
    {".pcx .PCX", "image/pcx", "binary", 100},
    {".png .PNG", "image/png", "binary", 100},
    {".tiff .TIFF .tif .TIF", "image/tiff", "binary", 100},
    {".html .HTML .htm .HTM", "text/html", "8bit", 100},
    {".c .C .cc .cpp .CPP .h .H .hh .m .f90 .cfg .CFG .ini .INI .msg .MSG .rc .txt .TXT .doc .DOC",
     "text/plain", "7bit", 50},
    {"*.* *", "application/octet-stream", "binary", 100},
};

HTList<HTSuffix> HTSuffixes;
HTSuffix otherNames;
HTSuffix otherDottedNames;

HTSuffix& recordFor(std::string_view suffix)
{
    if (suffix == "*")
        return otherNames;
    if (suffix == "*.*")
        return otherDottedNames;
    for (HTSuffix& record : HTSuffixes) {
        if (record.suffix.view() == suffix)
            return record;
    }
    return HTList_addObject(HTSuffixes, {HeapString(suffix)});
}

void HTFileInit()
{
    // The flag is set before the rows are stored, because HTSetSuffix calls this function again
    // and would otherwise recurse without end.
    static bool filled = false;
    if (std::exchange(filled, true))
        return;
    for (BuiltInSuffixes row : builtInSuffixes) {
        while (!row.suffixes.empty())
            HTSetSuffix(takeField(row.suffixes, ' '), row.rep, row.encoding, row.quality);
    }
}

} // namespace

void HTSetSuffix(std::string_view suffix, std::string_view rep, std::string_view encoding, int quality)
{
    HTFileInit();
    HTSuffix& record = recordFor(suffix);
    record.type = {HTAtom_for(rep), HTAtom_for(lowerCased(encoding))};
    record.quality = quality;
}

FileType HTFileFormat(std::string_view name)
{
    HTFileInit();
    for (const HTSuffix& record : HTSuffixes) {
        // Case counts and the first match in list order wins: with the built-in rows "A.Gif" fits
        // neither ".gif" nor ".GIF" and gets the type of "*.*".
        if (name.ends_with(record.suffix.view()))
            return record.type;
    }
    return contains(name, ".") ? otherDottedNames.type : otherNames.type;
}

std::string_view HTFileSuffix(HTFormat rep)
{
    HTFileInit();
    for (const HTSuffix& record : HTSuffixes) {
        if (record.type.rep == rep)
            return record.suffix;
    }
    return "";
}
