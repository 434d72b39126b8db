/*
 * Finds the cursor or editing key for a control key by comparing character codes: 'S' less '@' is
 * 19, so a key with character 19 becomes kbLeft.
 */
#include "ui/event.h"

#include <array>
#include <utility>

uint16_t ctrlToArrow(uint16_t keyCode)
{
    constexpr std::array<std::pair<char, KeyCode>, 11> controlKeys{{
        {'S', kbLeft},
        {'D', kbRight},
        {'E', kbUp},
        {'X', kbDown},
        {'A', kbHome},
        {'F', kbEnd},
        {'G', kbDel},
        {'V', kbIns},
        {'R', kbPgUp},
        {'C', kbPgDn},
        {'H', kbBack},
    }};
    for (const auto& [letter, key] : controlKeys)
        if (characterOf(keyCode) == controlCharacter(letter))
            return key;
    return keyCode;
}
