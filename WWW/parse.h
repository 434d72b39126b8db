/// Addresses: taking them apart, resolving, escaping, and showing them.
#pragma once

#include "WWW/htstring.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// The parts of an address that HTParse can give.
namespace Parse {
constexpr int Punctuation = 1;
constexpr int Anchor = 2;
constexpr int Path = 4;
constexpr int Host = 8; ///< With user and port.
constexpr int Access = 16;
constexpr int KeepDefaultPort = 64;
constexpr int Document = Access | Host | Path | Punctuation;
constexpr int All = Document | Anchor;
} // namespace Parse

constexpr uint16_t ftpPort = 21;
constexpr uint16_t httpPort = 80;
constexpr uint16_t httpsPort = 443;

/// Longer addresses are refused where they enter the program, so any address that is known may be parsed.
/// A string that holds one, and a few words beside it, may also double its room and still fit one allocation.
constexpr size_t maxAddressLength = 32500;

/// An address taken apart, without its punctuation. A part that is absent differs from an empty one.
struct AddressParts {
    AddressParts() = default;
    explicit AddressParts(std::string_view address);

    std::optional<std::string_view> access;
    std::optional<std::string_view> host;
    std::optional<std::string_view> absolute; ///< The path behind its first '/'.
    std::optional<std::string_view> relative;
    std::optional<std::string_view> anchor;
};

/// The work of HTParse, in a buffer of its own and without any allocation.
class ParsedAddress {
public:
    ParsedAddress(std::string_view name, std::string_view related, int wanted);

    /// Whether the names fit the buffer together. When they do not, the text is empty.
    static bool fits(std::string_view name, std::string_view related);

    std::string_view text() const { return {buffer.data(), length}; }

private:
    static constexpr size_t bufferSize = 32767;

    void append(std::string_view piece);
    void mark(std::string_view punctuation);
    void appendHost(std::string_view host, std::string_view access);
    void appendPath(const AddressParts& given, const AddressParts& base);
    void replaceLastSegment(std::string_view relative);

    int wantedParts;
    size_t length = 0;
    std::array<char, bufferSize> buffer;
};

/// The wanted parts of `name`, resolved against `related`; none when that is empty. Names that together are
/// longer than the parser's buffer are a fatal stop: what comes from outside goes through resolveAddress().
HeapString HTParse(std::string_view name, std::string_view related, int wanted);

/// Like HTParse, but gives none when the names or the result are too long.
HeapString resolveAddress(std::string_view name, std::string_view base, int wanted = Parse::All);

/// The host part of an address, taken apart: [user[:password]@]host[:port].
struct HostPart {
    explicit HostPart(std::string_view text);

    std::string_view userInfo;    ///< Before the last '@'.
    std::string_view hostAndPort; ///< Behind it.
    std::string_view host;
    int port = 0; ///< 0 when no number is written.
};

/// Removes "/." and "segment/.." in place, but not from a query.
void HTSimplify(char* path);
void HTSimplifyAddress(char* address);

/// Without the spaces, tabs and line feeds at both ends.
std::string_view HTStrip(std::string_view text);

/// The characters that HTEscape leaves alone, besides letters, digits and "*-._".
enum class Escape {
    Keyword = 1,     ///< '@'
    ListingName = 2, ///< '@' and '+'
    FormValue = 4,   ///< "!'()~"; a blank becomes '+'
    Path = 8,        ///< Every printable character but '#', '%' and the blank
    HostPath = 16,   ///< "/@+!'()~$&,;="
};

/// The result must fit one allocation; escapedLength() tells beforehand.
HeapString HTEscape(std::string_view text, Escape mask);
size_t escapedLength(std::string_view text, Escape mask);
char* HTUnEscape(char* text);
int HTHexValue(char digit);

/// Decodes a name. Unlike HTUnEscape it keeps a '%' that begins no escape, and goes on behind a NUL.
std::string unescaped(std::string_view text);

void url_path_to_dos(char* path);
/// The file address of a path, which is the host's unless it has a drive letter.
std::string local_path_to_url(const std::string& path);
bool is_file_url(std::string_view address);
/// Whether this is a file address with a drive letter, to which the rules of DOS apply.
bool isDriveAddress(const AddressParts& parts);

/// The text behind "mailto:"; nothing for any other address.
std::optional<std::string_view> mailRecipient(std::string_view address);

/// The form of an address that may be shown, stored or told to a third party: without a password before the
/// host, and without the values of the password fields that this run has met.
std::string displayableAddress(std::string_view address);

/// Makes displayableAddress() hide this value of a query parameter with this name. Both are given unescaped.
void notePasswordField(std::string_view name, std::string_view value);
