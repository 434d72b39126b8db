/// The framework's own command numbers. Those from 100 up belong to the application.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

constexpr uint16_t cmValid = 0;
constexpr uint16_t cmQuit = 1;
constexpr uint16_t cmMenu = 3;
constexpr uint16_t cmClose = 4;
constexpr uint16_t cmZoom = 5;
constexpr uint16_t cmResize = 6;
constexpr uint16_t cmNext = 7;
constexpr uint16_t cmTile = 25;
constexpr uint16_t cmCascade = 26;

// These end a dialog.
constexpr uint16_t cmOK = 10;
constexpr uint16_t cmCancel = 11;
constexpr uint16_t cmYes = 12;
constexpr uint16_t cmNo = 13;

// Broadcasts. Their information is the view concerned, where there is one.
constexpr uint16_t cmDefault = 14;
constexpr uint16_t cmReceivedFocus = 50;
constexpr uint16_t cmReleasedFocus = 51;
constexpr uint16_t cmCommandSetChanged = 52;
constexpr uint16_t cmScrollBarChanged = 53;
constexpr uint16_t cmScrollBarClicked = 54;
constexpr uint16_t cmRecordHistory = 60;

/// A set of the commands that can be disabled: those below 256.
class TCommandSet {
public:
    TCommandSet() = default;
    TCommandSet(std::initializer_list<uint16_t> commands)
    {
        for (uint16_t command : commands)
            if (command < members.size())
                members.set(command);
    }

    bool has(uint16_t command) const { return command < members.size() && members[command]; }
    void operator+=(const TCommandSet& other) { members |= other.members; }
    void operator-=(const TCommandSet& other) { members &= ~other.members; }
    bool operator==(const TCommandSet&) const = default;

private:
    std::bitset<256> members;
};
