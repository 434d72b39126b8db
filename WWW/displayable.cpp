#include "WWW/parse.h"

#include "base/text.h"

#include <algorithm>
#include <functional>

namespace {

/// The names are kept as hashes, and the oldest gives way, so that no page can fill the heap with them.
std::array<size_t, 1024> passwordFields{};
size_t passwordFieldsNoted = 0;

bool isPasswordField(std::string_view name)
{
    const auto end = passwordFields.begin() + std::min(passwordFieldsNoted, passwordFields.size());
    return std::find(passwordFields.begin(), end, std::hash<std::string_view>()(name)) != end;
}

bool isPasswordParameter(std::string_view escapedName)
{
    std::string name(escapedName);
    std::replace(name.begin(), name.end(), '+', ' ');
    return isPasswordField(unescaped(name));
}

/// The password before the host, with its ':'; a view into the address, or an empty one.
std::string_view passwordOf(std::string_view address)
{
    const std::string_view userInfo = HostPart(AddressParts(address).host.value_or("")).userInfo;
    return userInfo.substr(beforeFirst(userInfo, ':').size());
}

} // namespace

void notePasswordField(std::string_view name)
{
    if (!isPasswordField(name))
        passwordFields[passwordFieldsNoted++ % passwordFields.size()] = std::hash<std::string_view>()(name);
}

std::string displayableAddress(std::string_view address)
{
    std::string shown;
    shown.reserve(address.size());
    if (const std::string_view password = passwordOf(address); !password.empty()) {
        shown.append(address.data(), password.data());
        address.remove_prefix(shown.size() + password.size());
    }

    // Each round takes one parameter, and the text before it, off the front.
    while (!address.empty()) {
        const size_t separator = std::min(address.find_first_of("?&"), address.size() - 1);
        shown += address.substr(0, separator + 1);
        address.remove_prefix(separator + 1);

        const std::string_view name = address.substr(0, address.find_first_of("=?&#"));
        if (address.substr(name.size()).starts_with('=') && isPasswordParameter(name)) {
            shown += address.substr(0, name.size() + 1);
            address.remove_prefix(std::min(address.find_first_of("&#"), address.size()));
        }
    }
    return shown;
}
