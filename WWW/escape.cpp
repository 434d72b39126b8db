#include "WWW/parse.h"

#include "base/text.h"
#include "platform/files.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view hexDigits = "0123456789ABCDEF";
constexpr size_t escapeLength = 3;
constexpr std::string_view fileUrlStart = "file:///";

/// Longer than any path that can be opened, and short enough to be an address however it is escaped.
constexpr size_t maxPathLength = 8192;

/// For each byte, the masks that leave it alone.
constexpr auto escapeClasses = [] {
    constexpr std::pair<Escape, std::string_view> acceptable[] = {
        {Escape::Keyword, "*-._@"},
        {Escape::ListingName, "*-._@+"},
        {Escape::FormValue, "*-._!'()~ "},
        {Escape::Path, "*-._@+!'()~\"$&,/:;<=>?[\\]^`{|}\x7F"},
        {Escape::HostPath, "*-._@+!'()~$&,/;="},
    };
    std::array<uint8_t, 256> classes{};
    for (const auto& [mask, signs] : acceptable) {
        for (size_t c = 0; c < classes.size(); ++c) {
            if (isAlphanumeric(static_cast<char>(c)) || signs.find(static_cast<char>(c)) != signs.npos)
                classes[c] |= static_cast<uint8_t>(mask);
        }
    }
    return classes;
}();

bool isAcceptable(unsigned char c, Escape mask)
{
    return escapeClasses[c] & static_cast<int>(mask);
}

char byteOf(char high, char low)
{
    return static_cast<char>(16 * HTHexValue(high) + HTHexValue(low));
}

} // namespace

size_t escapedLength(std::string_view text, Escape mask)
{
    size_t length = 0;
    for (char c : text)
        length += isAcceptable(c, mask) ? 1 : escapeLength;
    return length;
}

HeapString HTEscape(std::string_view text, Escape mask)
{
    std::string escaped;
    escaped.reserve(escapedLength(text, mask));
    for (unsigned char c : text) {
        if (isAcceptable(c, mask))
            escaped += c == ' ' ? '+' : static_cast<char>(c);
        else
            escaped += {'%', hexDigits[c / 16], hexDigits[c % 16]};
    }
    return HeapString(escaped);
}

int HTHexValue(char digit)
{
    return isHexDigit(digit) ? static_cast<int>(hexDigits.find(toUpper(digit))) : 0;
}

char* HTUnEscape(char* text)
{
    char* out = text;
    for (const char* in = text; *in;) {
        if (in[0] == '%' && in[1]) {
            const char byte = byteOf(in[1], in[2]);
            in += in[2] ? escapeLength : escapeLength - 1;
            *out++ = byte;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    return text;
}

std::string unescaped(std::string_view text)
{
    std::string name;
    name.reserve(text.size());
    while (!text.empty()) {
        const bool isEscape =
            text.size() >= escapeLength && text[0] == '%' && isHexDigit(text[1]) && isHexDigit(text[2]);
        name += isEscape ? byteOf(text[1], text[2]) : text[0];
        text.remove_prefix(isEscape ? escapeLength : 1);
    }
    return name;
}

void url_path_to_dos(char* path)
{
    if (!*path)
        return;
    std::memmove(path, path + 1, std::strlen(path));
    if (path[0] && path[1] == '|')
        path[1] = ':';
    for (; *path; ++path)
        *path = *path == '/' ? '\\' : toLower(*path);
}

std::string local_path_to_url(const std::string& path)
{
    const std::string bounded = path.substr(0, maxPathLength);
    if (!hasDriveLetter(path))
        return joined(
            {"file://", HTEscape(absolutePath(bounded).substr(0, maxPathLength), Escape::HostPath)});

    std::string converted = lowerCased(HTEscape(bounded, Escape::Path));
    std::replace(converted.begin(), converted.end(), ':', '|');
    std::replace(converted.begin(), converted.end(), '\\', '/');
    return joined({fileUrlStart, converted});
}

bool is_file_url(std::string_view address)
{
    return address.starts_with(fileUrlStart);
}

bool isDriveAddress(const AddressParts& parts)
{
    const std::string_view path = parts.absolute.value_or("");
    return path.size() >= 2 && isLetter(path[0]) && (path[1] == '|' || path[1] == ':') &&
           equalsIgnoringCase(parts.access.value_or(""), "file");
}
