#include "platform/input_decoder.h"

#include "platform/code_page.h"
#include "platform/keys.h"
#include "platform/utf8.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

constexpr char escape = '\x1B';
constexpr char deleteCode = '\x7F';
constexpr size_t introducerLength = 2; ///< The escape and '[' or 'O'.
constexpr size_t longestSequence = 256;

/// The bits of a sequence's second number, less one.
enum Modifier { Shift = 1, Alt = 2, Control = 4 };

/// The bits of a mouse report's first number.
enum MouseReport { ButtonBits = 3, Motion = 32, Wheel = 64, ExtraButton = 128 };
enum ReportedButton { Left = 0, Right = 2, None = 3, WheelUp = 0, WheelDown = 1 };

struct CursorKey {
    char letter;                ///< Ends the sequence, as in "ESC [ A" and "ESC O A" ...
    std::array<int, 2> numbers; ///< ... or one of these stands before a tilde.
    uint16_t code;
    uint16_t withControl;
};

constexpr std::array<CursorKey, 11> cursorKeys{{
    {'A', {}, kbUp, kbUp},
    {'B', {}, kbDown, kbDown},
    {'C', {}, kbRight, kbCtrlRight},
    {'D', {}, kbLeft, kbCtrlLeft},
    {'H', {1, 7}, kbHome, kbCtrlHome},
    {'F', {4, 8}, kbEnd, kbCtrlEnd},
    {'Z', {}, kbShiftTab, kbShiftTab},
    {0, {2}, kbIns, kbIns},
    {0, {3}, kbDel, kbDel},
    {0, {5}, kbPgUp, kbCtrlPgUp},
    {0, {6}, kbPgDn, kbCtrlPgDn},
}};

/// The numbers of F1 to F20 before a tilde. F13 and up stand for Shift with F1 and up.
constexpr std::array functionKeyNumbers{11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                        23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
constexpr int functionKeysOnKeyboard = 12;
constexpr int functionKeysWithCodes = 10;

/// The letters that follow "ESC O" for the keypad in application mode, and what those keys type.
constexpr std::string_view keypadLetters = "MXjklmnopqrstuvwxy";
constexpr std::string_view keypadCharacters = "\r=*+,-./0123456789";

/// What the first bytes mean.
struct Decoded {
    size_t length = 0; ///< 0 when more bytes are needed to tell.
    std::optional<TerminalInput> input = {};
};

using Numbers = std::array<int, 3>;

Numbers numbersIn(std::string_view text)
{
    Numbers numbers{};
    for (int& number : numbers) {
        std::from_chars(text.data(), text.data() + text.size(), number);
        text.remove_prefix(std::min(text.find(';'), text.size() - 1) + 1);
    }
    return numbers;
}

std::optional<TerminalInput> key(uint16_t code, bool shift = false)
{
    if (code == kbNoKey)
        return std::nullopt;
    return KeyInput{code, shift};
}

/// `index` is 0 for F1.
std::optional<TerminalInput> functionKey(int index, int modifiers)
{
    if (index >= functionKeysOnKeyboard)
        return functionKey(index - functionKeysOnKeyboard, modifiers | Shift);
    if (index < 0 || index >= functionKeysWithCodes)
        return std::nullopt;
    const KeyCode first = modifiers & Alt       ? kbAltF1
                          : modifiers & Control ? kbCtrlF1
                          : modifiers & Shift   ? kbShiftF1
                                                : kbF1;
    return key(static_cast<uint16_t>(first + (index << 8)));
}

std::optional<TerminalInput> keyOfSequence(std::string_view parameters, char last, int modifiers)
{
    if (parameters.find_first_not_of("0123456789;") != parameters.npos)
        return std::nullopt;
    const auto [number, modifierNumber, unused] = numbersIn(parameters);
    modifiers |= std::max(modifierNumber - 1, 0);
    modifiers |= last == '$' ? Shift : last == '^' ? Control : 0; // rxvt's endings, in place of the tilde.
    const bool numbered = number != 0 && (last == '~' || last == '$' || last == '^');
    if (!numbered && number > 1)
        return std::nullopt;

    for (const CursorKey& each : cursorKeys)
        if (numbered ? std::ranges::count(each.numbers, number) != 0 : each.letter == last)
            return key(modifiers & Control ? each.withControl : each.code, modifiers & Shift);
    if (const auto found = std::ranges::find(functionKeyNumbers, number); found != functionKeyNumbers.end())
        return functionKey(static_cast<int>(found - functionKeyNumbers.begin()), modifiers);
    if (last >= 'P' && last <= 'S')
        return functionKey(last - 'P', modifiers);
    return std::nullopt;
}

/// `numbers` are the button, the column and the row, the last two counted from 1.
std::optional<TerminalInput> mouseChange(Numbers numbers, bool released, uint8_t& buttons)
{
    const auto [report, column, row] = numbers;
    const int button = report & ButtonBits;
    if (report & ExtraButton || column < 1 || row < 1)
        return std::nullopt;
    if (report & Wheel)
        return key(released ? kbNoKey : button == WheelUp ? kbUp : button == WheelDown ? kbDown : kbNoKey);

    const int bit = button == Left ? mbLeftButton : button == Right ? mbRightButton : 0;
    if (button == None)
        buttons = 0;
    else if (bit == 0)
        return std::nullopt;
    else if (!(report & Motion))
        buttons = static_cast<uint8_t>(released ? buttons & ~bit : buttons | bit);
    return MouseInput{column - 1, row - 1, buttons};
}

/// The older form of report, in which each number is one byte above a blank.
Decoded decodeByteMouse(std::string_view bytes, uint8_t& buttons)
{
    constexpr size_t start = introducerLength + 1;
    Numbers numbers;
    if (bytes.size() < start + numbers.size())
        return {};
    for (size_t index = 0; index < numbers.size(); ++index)
        numbers[index] = static_cast<uint8_t>(bytes[start + index]) - ' ';
    return {start + numbers.size(), mouseChange(numbers, false, buttons)};
}

/// The Linux console's F1 to F5: "ESC [ [" and a letter.
Decoded decodeConsoleKey(std::string_view bytes, int modifiers)
{
    constexpr size_t letter = introducerLength + 1;
    if (bytes.size() <= letter)
        return {};
    return {letter + 1, functionKey(bytes[letter] - 'A', modifiers)};
}

Decoded decodeSequence(std::string_view bytes, int modifiers, uint8_t& buttons)
{
    const bool bracket = bytes[1] == '[';
    const std::string_view body = bytes.substr(introducerLength);
    if (bracket && body.starts_with('M'))
        return decodeByteMouse(bytes, buttons);
    if (bracket && body.starts_with('['))
        return decodeConsoleKey(bytes, modifiers);

    const auto end =
        std::ranges::find_if(body, [](char byte) { return byte < ' ' || byte > '?' || byte == '$'; });
    if (end == body.end())
        return {bytes.size() > longestSequence ? bytes.size() : 0};
    const std::string_view parameters(body.begin(), end);
    const size_t length = introducerLength + parameters.size() + 1;
    if (*end < ' ')
        return {length - 1}; // Broken off; the byte belongs to what follows.
    if (parameters.starts_with('<') && (*end == 'M' || *end == 'm'))
        return {length, mouseChange(numbersIn(parameters.substr(1)), *end == 'm', buttons)};
    if (!bracket && keypadLetters.find(*end) != keypadLetters.npos)
        return {length, key(characterKey(keypadCharacters[keypadLetters.find(*end)]))};
    if (!bracket && parameters.size() == 1) // The modifiers alone, without the number before them.
        return {length, keyOfSequence("1;" + std::string(parameters), *end, modifiers)};
    return {length, keyOfSequence(parameters, *end, modifiers)};
}

bool isSequence(std::string_view bytes)
{
    return bytes.starts_with("\x1B[") || bytes.starts_with("\x1BO");
}

/// Two escapes are Alt with a function key, or else Esc with something typed right after it.
Decoded decodeDoubleEscape(std::string_view bytes)
{
    const std::string_view rest = bytes.substr(1);
    if (rest.size() == 1)
        return {};
    if (isSequence(rest)) {
        uint8_t buttons = 0;
        const Decoded withAlt = decodeSequence(rest, Alt, buttons);
        if (withAlt.length == 0)
            return {};
        const KeyInput* typed = withAlt.input ? std::get_if<KeyInput>(&*withAlt.input) : nullptr;
        if (typed && typed->code >= kbAltF1 && typed->code < kbAltF1 + (functionKeysWithCodes << 8))
            return {withAlt.length + 1, withAlt.input};
    }
    return {1, key(kbEsc)};
}

Decoded decodeEscape(std::string_view bytes, uint8_t& buttons)
{
    if (bytes.size() == 1)
        return {};
    if (isSequence(bytes))
        return decodeSequence(bytes, 0, buttons);
    if (bytes[1] == escape)
        return decodeDoubleEscape(bytes);
    if (altKey(bytes[1]) != kbNoKey)
        return {2, key(altKey(bytes[1]))};
    if (bytes[1] == '\t') // The Linux console's Shift-Tab.
        return {2, key(kbShiftTab)};
    return {1, key(kbEsc)};
}

Decoded decodeCharacter(std::string_view bytes)
{
    const Utf8Character first = decodeUtf8(bytes);
    if (first.length == 0)
        return {first.cutShort ? 0u : 1u};
    if (first.length > 1) {
        const auto character = fromUnicode(first.codePoint);
        return {first.length, character ? key(characterKey(static_cast<char>(*character))) : std::nullopt};
    }
    switch (bytes.front()) {
    case '\0':
        return {1};
    case '\n':
        return {1, key(kbEnter)};
    case deleteCode:
        return {1, key(kbBack)};
    default:
        return {1, key(characterKey(bytes.front()))};
    }
}

} // namespace

std::optional<TerminalInput> InputDecoder::next()
{
    while (!pending.empty()) {
        const Decoded decoded =
            pending.front() == escape ? decodeEscape(pending, buttons) : decodeCharacter(pending);
        pending.erase(0, decoded.length);
        if (decoded.input || decoded.length == 0)
            return decoded.input;
    }
    return std::nullopt;
}

std::optional<TerminalInput> InputDecoder::finishSequence()
{
    if (pending == "\x1B" || pending.starts_with("\x1B\x1B")) {
        pending.erase(0, 1);
        return key(kbEsc);
    }
    const bool isAltO = pending == "\x1BO";
    pending.clear();
    return isAltO ? key(altKey('O')) : std::nullopt;
}
