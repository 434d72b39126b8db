#include "WWW/parse.h"

#include "base/text.h"

#include <algorithm>
#include <functional>

namespace {

/// The fields are kept as hashes, and the oldest gives way, so that no page can fill the heap with them.
std::array<size_t, 1024> passwordFields{};
size_t passwordFieldsNoted = 0;

/// A value counts only up to a '?'. Each of those may begin another parameter, and reading all the rest for
/// every one of them would take seconds.
size_t hashOfField(std::string_view name, std::string_view value)
{
    constexpr size_t oddFactor = 31;
    const std::hash<std::string_view> hash;
    return hash(name) * oddFactor + hash(beforeFirst(value, '?'));
}

bool isPasswordField(size_t field)
{
    const auto end = passwordFields.begin() + std::min(passwordFieldsNoted, passwordFields.size());
    return std::find(passwordFields.begin(), end, field) != end;
}

std::string formDecoded(std::string_view escaped)
{
    std::string text(escaped);
    std::replace(text.begin(), text.end(), '+', ' ');
    return unescaped(text);
}

/// The password before the host, with its ':'; a view into the address, or an empty one.
std::string_view passwordOf(std::string_view address)
{
    const std::string_view userInfo = HostPart(AddressParts(address).host.value_or("")).userInfo;
    return userInfo.substr(beforeFirst(userInfo, ':').size());
}

} // namespace

void notePasswordField(std::string_view name, std::string_view value)
{
    if (const size_t field = hashOfField(name, value); !isPasswordField(field))
        passwordFields[passwordFieldsNoted++ % passwordFields.size()] = field;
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
        if (!address.substr(name.size()).starts_with('='))
            continue;
        const std::string_view value = afterFirst(address.substr(0, address.find_first_of("?&#")), '=');
        if (isPasswordField(hashOfField(formDecoded(name), formDecoded(value)))) {
            shown += address.substr(0, name.size() + 1);
            address.remove_prefix(std::min(address.find_first_of("&#"), address.size()));
        }
    }
    return shown;
}
