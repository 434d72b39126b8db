/// Key codes as a PC's BIOS reports them: the scan code in the high byte, the character in the low one.
#pragma once

#include <cstdint>

// clang-format off
enum KeyCode : uint16_t {
    kbNoKey = 0x0000,
    kbEsc = 0x011B,   kbEnter = 0x1C0D, kbBack = 0x0E08,  kbTab = 0x0F09,   kbShiftTab = 0x0F00,
    kbUp = 0x4800,    kbDown = 0x5000,  kbLeft = 0x4B00,  kbRight = 0x4D00,
    kbHome = 0x4700,  kbEnd = 0x4F00,   kbPgUp = 0x4900,  kbPgDn = 0x5100,
    kbIns = 0x5200,   kbDel = 0x5300,
    kbCtrlLeft = 0x7300, kbCtrlRight = 0x7400, kbCtrlHome = 0x7700, kbCtrlEnd = 0x7500,
    kbCtrlPgUp = 0x8400, kbCtrlPgDn = 0x7600,

    kbF1 = 0x3B00, kbF2 = 0x3C00, kbF3 = 0x3D00, kbF4 = 0x3E00, kbF5 = 0x3F00,
    kbF6 = 0x4000, kbF7 = 0x4100, kbF8 = 0x4200, kbF9 = 0x4300, kbF10 = 0x4400,

    // Each of these starts a run of ten codes, one scan code apart.
    kbShiftF1 = 0x5400, kbCtrlF1 = 0x5E00, kbAltF1 = 0x6800,
    kbShiftF3 = 0x5600, kbCtrlF10 = 0x6700, kbAltF3 = 0x6A00, kbAltF4 = 0x6B00, kbAltF5 = 0x6C00,
};
// clang-format on

constexpr char characterOf(uint16_t code)
{
    return static_cast<char>(code & 0xFF);
}

constexpr uint8_t scanCodeOf(uint16_t code)
{
    return static_cast<uint8_t>(code >> 8);
}

/// The code of the key that types a character of code page 850, control characters included.
uint16_t characterKey(char character);

/// The code of Alt with a letter of either case or a digit; kbNoKey for any other character.
uint16_t altKey(char character);

/// The capital or digit of an Alt key's code; 0 for any other code.
char altCharacter(uint16_t code);
