#include "render/document/control_address.h"

#include "WWW/parse.h"
#include "base/text.h"

#include <algorithm>

// Neither the action nor the name holds a double quote, and the name holds no '?'. So the first value marker
// is the true one, and so is the last name marker before it, whatever the action's query and the value hold.

namespace {

constexpr std::string_view nameMarker = "?&";
constexpr std::string_view valueMarker = "=\"";
constexpr std::string_view escapedInAction = "\"";
constexpr std::string_view escapedInName = "\"?%";

size_t lengthEscaping(std::string_view text, std::string_view special)
{
    return text.size() +
           2 * std::ranges::count_if(text, [&](char c) { return special.find(c) != special.npos; });
}

void appendEscaping(std::string& address, std::string_view text, std::string_view special)
{
    for (char c : text) {
        if (special.find(c) == special.npos)
            address += c;
        else
            address += formatted("%%%02X", c);
    }
}

std::optional<std::string> makeAddress(std::string_view action, std::string_view number,
                                       std::string_view name, std::string_view value)
{
    action = beforeFirst(action, '#');
    size_t length = lengthEscaping(action, escapedInAction) + number.size();
    if (!name.empty())
        length += nameMarker.size() + lengthEscaping(name, escapedInName) + valueMarker.size() + value.size();
    if (length > maxAddressLength)
        return std::nullopt;

    std::string address;
    address.reserve(length);
    appendEscaping(address, action, escapedInAction);
    address += number;
    if (!name.empty()) {
        address += nameMarker;
        appendEscaping(address, name, escapedInName);
        address += valueMarker;
        address += value;
    }
    return address;
}

} // namespace

std::optional<std::string> makeControlAddress(std::string_view action, std::string_view name,
                                              std::string_view value)
{
    return makeAddress(action, "", name, value);
}

std::optional<std::string> makeOptionAddress(std::string_view action, int number, std::string_view name,
                                             std::string_view value)
{
    return makeAddress(action, formatted("(%d)", number), name, value);
}

ControlAddress parseControlAddress(std::string_view address)
{
    const size_t valueAt = address.find(valueMarker);
    const size_t nameAt = address.substr(0, valueAt).rfind(nameMarker);
    if (valueAt == address.npos || nameAt == address.npos)
        return {address, "", ""};

    const std::string_view name = address.substr(0, valueAt).substr(nameAt + nameMarker.size());
    return {address.substr(0, nameAt), unescaped(name), address.substr(valueAt + valueMarker.size())};
}
