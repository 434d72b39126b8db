#include "platform/keys.h"

#include <array>
#include <cctype>
#include <string_view>

namespace {

/// A row of the US keyboard, plain and with Shift.
struct KeyRow {
    uint8_t firstScanCode;
    std::string_view plain;
    std::string_view shifted;
};

constexpr std::array keyRows{
    KeyRow{0x01,
           "\x1B"
           "1234567890-=\b\t",
           "\x1B!@#$%^&*()_+"},
    KeyRow{0x10, "qwertyuiop[]\r", "QWERTYUIOP{}"},
    KeyRow{0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    KeyRow{0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    KeyRow{0x39, " ", ""},
};

/// Alt-1 to Alt-0 have scan codes of their own, this far above those of the digits.
constexpr int altDigitShift = 0x76;

/// 0 for a character that no key of this keyboard bears.
int scanCodeFor(char character)
{
    for (const KeyRow& row : keyRows)
        for (std::string_view keys : {row.plain, row.shifted})
            if (const size_t position = keys.find(character); position != keys.npos)
                return row.firstScanCode + static_cast<int>(position);
    return 0;
}

} // namespace

uint16_t characterKey(char character)
{
    const auto byte = static_cast<uint8_t>(character);
    int scanCode = scanCodeFor(character);
    if (scanCode == 0 && byte < ' ')
        scanCode = scanCodeFor(static_cast<char>(byte + '@'));
    return static_cast<uint16_t>(scanCode << 8 | byte);
}

uint16_t altKey(char character)
{
    const auto byte = static_cast<uint8_t>(character);
    if (byte > 'z' || !std::isalnum(byte))
        return kbNoKey;
    return static_cast<uint16_t>((scanCodeFor(character) + (std::isdigit(byte) ? altDigitShift : 0)) << 8);
}

char altCharacter(uint16_t code)
{
    for (char character : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        if (altKey(character) == code)
            return character;
    return 0;
}
