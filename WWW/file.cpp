#include "WWW/file.h"

#include "WWW/copy.h"
#include "WWW/format.h"
#include "WWW/hooks.h"
#include "WWW/parse.h"
#include "base/request.h"
#include "base/run_state.h"
#include "base/scoped_value.h"
#include "base/text.h"

#include <cstdlib>

namespace {

constexpr std::string_view localHost = "localhost";

std::string unescapedPath(std::string_view address)
{
    return unescaped(HTParse(address, "", Parse::Path | Parse::Punctuation));
}

bool isOwnFile(std::string_view address)
{
    const HeapString host = HTParse(address, "", Parse::Host);
    return AddressParts(address).access == "file" &&
           (!host || equalsIgnoringCase(host, localHost) || equalsIgnoringCase(host, HTOwnHostName()));
}

std::optional<std::string> copyName(std::string_view access, std::string_view host, std::string_view path)
{
    // A step upwards could leave the directory of the copies.
    const std::string place = joined({"/", host, path});
    if (host.empty() || contains(place, "/../") || place.ends_with("/.."))
        return std::nullopt;
    if (access == "file")
        return joined({"/Net", place});
    const char* homeDirectory = std::getenv("HOME");
    return joined({homeDirectory ? homeDirectory : "/tmp", "/WWW/", access, place});
}

/// Converts the file that the address names, unless that cannot be opened.
bool loadLocalFile(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr& sink)
{
    const ScopedValue name(HTLocalFileName, HTLocalName(address));
    File file = HTLocalFileName ? File::openForReading(*HTLocalFileName) : File();
    if (!file)
        return false;
    const ScopedValue used(HTLocalFileUsed, false);
    const HTFormat format = downloadMode ? Format::unknown() : HTFileFormat(unescapedPath(address)).rep;
    HTParseFile(format, output, anchor, file, std::move(sink));
    return true;
}

} // namespace

std::optional<std::string> HTLocalName(std::string_view address)
{
    const AddressParts parts(address);
    std::string path = unescapedPath(address);
    if (!parts.access || path.find('\0') != path.npos)
        return std::nullopt;
    if (!isOwnFile(address))
        return copyName(*parts.access, HTParse(address, "", Parse::Host), path);
    if (isDriveAddress(parts)) {
        url_path_to_dos(path.data());
        path.pop_back();
    }
    return path;
}

int HTLoadFile(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink)
{
    if (loadLocalFile(address, anchor, output, sink))
        return HT_LOADED;
    // A file cannot answer a query, but it is still the page that was meant.
    const std::string_view withoutQuery = beforeFirst(address, '?');
    if (withoutQuery != address && isOwnFile(address) && loadLocalFile(withoutQuery, anchor, output, sink))
        return HT_LOADED;

    const HeapString host = HTParse(address, "", Parse::Host);
    const bool isRemote = AddressParts(address).access == "ftp" ||
                          (host && host.view() != localHost && host.view() != HTOwnHostName());
    if (!isRemote)
        return HTLoadError(LoadError::Forbidden, "Can't access requested file.");
    const int status = HTFTP_load(address, anchor, output, std::move(sink));
    return renderStatus != 0 ? renderStatus : status;
}

StreamPtr HTFileSaveStream(HTParentAnchor* anchor)
{
    const std::optional<std::string> name = HTLocalName(HTAnchor_address(anchor));
    diskActivity = true;
    return FileWriter_new(name ? File::create(*name) : File());
}
