/*
 * Feeds terminal byte sequences to the decoder and compares the keys and mouse states that come
 * out. Both kinds of input are folded into plain integers, so that a row can state its expected
 * result as one list. Rows run through decode() twice, whole and byte by byte, which shows that
 * the result doesn't depend on where a read happens to split a sequence.
 */
#include "platform/input_decoder.h"

#include "platform/keys.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Codes = std::vector<int>;

// Lies above the 16-bit key codes, so adding it can't turn one key into another.
constexpr int shifted = 0x10000;

// Packs a mouse state into a negative number, which no key code can equal. The final -1 keeps even
// the all-zero state negative: (0, 0, 0) gives -1 and (4, 2, 1) gives -40022. Rows must stay below
// 1000 and buttons below 10 for the digits not to overlap.
constexpr int mouseAt(int column, int row, int buttons)
{
    return -(column * 10000 + row * 10 + buttons) - 1;
}

int codeOf(const TerminalInput& input)
{
    if (const auto* mouse = std::get_if<MouseInput>(&input))
        return mouseAt(mouse->column, mouse->row, mouse->buttons);
    return std::get<KeyInput>(input).code + (std::get<KeyInput>(input).shift ? shifted : 0);
}

// Takes out all finished input after each piece, then forces a decision on the bytes still
// waiting, as a lone Esc needs. The last loop tests waiting() and not the result, because
// finishing a sequence may yield nothing while more bytes remain. pieceSize must not be 0, or the
// first loop would never advance.
Codes decode(std::string_view bytes, size_t pieceSize)
{
    InputDecoder decoder;
    Codes codes;
    for (size_t start = 0; start < bytes.size(); start += pieceSize) {
        decoder.feed(bytes.substr(start, pieceSize));
        while (const auto input = decoder.next())
            codes.push_back(codeOf(*input));
    }
    while (!decoder.waiting().empty())
        if (const auto input = decoder.finishSequence())
            codes.push_back(codeOf(*input));
    return codes;
}

/// Bytes mean the same whether they come at once or one by one.
void expectDecoded(std::initializer_list<std::pair<std::string_view, Codes>> cases)
{
    for (const auto& [bytes, codes] : cases)
        for (size_t pieceSize : {bytes.size(), size_t{1}})
            EXPECT_EQ(decode(bytes, pieceSize), codes) << testing::PrintToString(bytes);
}

TEST(InputDecoder, KeysCarryThePcCodesOnEveryTerminal)
{
    // Codes hold the scan code in the high byte and the character in the low one: "a" is 0x1E and
    // 0x61. In the modifier parameter 2 means Shift, 3 Alt and 5 Ctrl.
    expectDecoded({
        {"aZ \t\r\n", {0x1E61, 0x2C5A, 0x3920, kbTab, kbEnter, kbEnter}},
        {"\x7F\b\x04\x13", {kbBack, kbBack, 0x2004, 0x1F13}},
        {"éß", {0x82, 0xE1}},
        {"\33x\33X\0331\33O", {0x2D00, 0x2D00, 0x7800, 0x1800}},
        {"\33[A\33OB\33[1;5C\33[1;2D", {kbUp, kbDown, kbCtrlRight, kbLeft + shifted}},
        {"\33[H\33OF\33[1~\33[4~\33[7~\33[8~", {kbHome, kbEnd, kbHome, kbEnd, kbHome, kbEnd}},
        {"\33[2~\33[3~\33[5~\33[6;5~", {kbIns, kbDel, kbPgUp, kbCtrlPgDn}},
        {"\33OP\33OS\33[15~\33[17~\33[21~", {kbF1, kbF4, kbF5, kbF6, kbF10}},
        {"\33[[A\33[[E\33[13~", {kbF1, kbF5, kbF3}},
        {"\33[1;2R\33O2R\33[28~", {kbShiftF3, kbShiftF3, kbShiftF3}},
        {"\33[21;5~\33[21^", {kbCtrlF10, kbCtrlF10}},
        {"\33[1;3R\33[15;3~\33\33OS\33\33[[C", {kbAltF3, kbAltF5, kbAltF4, kbAltF3}},
        {"\33[Z\33\t", {kbShiftTab, kbShiftTab}},
        {"\33OM\33Oq", {kbEnter, 0x0231}},
    });
}

TEST(InputDecoder, EscIsNeverLostToWhatFollowsIt)
{
    // A doubled escape is ambiguous. Before an arrow, a mouse report or Alt+X the first one is the
    // Esc key, whereas before a function key, in the test above, it means Alt.
    expectDecoded({
        {"\33", {kbEsc}},
        {"\33\33\33", {kbEsc, kbEsc, kbEsc}},
        {"\33\33x", {kbEsc, 0x2D00}},
        {"\33\33[A", {kbEsc, kbUp}},
        {"\33\r", {kbEsc, kbEnter}},
        {"\33\33[<0;1;1M", {kbEsc, mouseAt(0, 0, mbLeftButton)}},
    });
}

TEST(InputDecoder, WhatIsUnknownTypesNothing)
{
    // A cursor report such as 12;40R is dropped, although 1;2R counts as Shift+F3. A broken
    // sequence or character must not swallow the good byte after it, so "a" and Enter still
    // arrive.
    expectDecoded({
        {"\33[200~\33[?1;2c\33[I\33[24~\33[12;40R\33[99999999999~a", {0x1E61}},
        {"€😀\xFF\xC3"
         "a",
         {0x1E61}},
        {"\33[1;\r", {kbEnter}},
        {"\33[1;", {}},
    });
}

TEST(InputDecoder, MouseReportsBecomeButtonStates)
{
    // Buttons accumulate: right gives 2, left added gives 3, and releasing right leaves 1. The
    // older form adds 32 to its values, so "%" (37) is column 5, or 4 counted from 0. Wheel steps
    // become arrow keys, and a middle button or a position of 0 is ignored.
    expectDecoded({
        {"\33[<0;5;3M\33[<32;300;4M\33[<0;300;4m",
         {mouseAt(4, 2, 1), mouseAt(299, 3, 1), mouseAt(299, 3, 0)}},
        {"\33[<2;1;1M\33[<0;1;1M\33[<2;1;1m", {mouseAt(0, 0, 2), mouseAt(0, 0, 3), mouseAt(0, 0, 1)}},
        {"\33[M %#\33[M#%#", {mouseAt(4, 2, 1), mouseAt(4, 2, 0)}},
        {"\33[<64;1;1M\33[<65;1;1M", {kbUp, kbDown}},
        {"\33[<1;1;1M\33[<66;1;1M\33[<128;1;1M\33[<0;0;0M", {}},
    });
}

TEST(InputDecoder, NoiseNeverPilesUp)
{
    constexpr std::string_view alphabet = "\33\33[[O<;;0159~MmR$^\xC3\x80 a";
    std::mt19937 random(1);
    InputDecoder decoder;
    for (int step = 0; step < 100'000; ++step) {
        // Each thousand steps has 500 of noise and then 500 nines, so an unfinished number would
        // outgrow the limit of 300 if the decoder kept all its digits. The fixed seed makes a
        // failure repeatable.
        decoder.feed(step % 1000 < 500 ? alphabet.substr(random() % alphabet.size(), 1) : "9");
        while (decoder.next()) {
        }
        ASSERT_LT(decoder.waiting().size(), 300u);
    }
}

} // namespace
