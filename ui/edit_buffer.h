/// A text of bounded length with a caret and a selection: what the input line and the memo share.
#pragma once

#include "ui/view.h"

#include <optional>
#include <string>

class EditBuffer {
public:
    /// Takes all its memory at once, so the capacity must fit one allocation.
    explicit EditBuffer(int maxLength);

    const std::string& text() const { return characters; }
    int length() const { return static_cast<int>(characters.size()); }
    int caret() const { return caretAt; }
    bool isSelected(int position) const;

    /// Cuts the text to the capacity, and puts the caret at its start.
    void assign(std::string_view newText);
    /// With `extend` the selection reaches from where it began to the new place; otherwise it is dropped.
    void moveTo(int position, bool extend = false);
    /// Replaces the selection. Does nothing when there is no room.
    void type(char character, bool overwrite = false);
    /// Deletes the selection, or else from the caret to the position.
    void eraseTo(int position);

    /// Lines end in CR.
    int lineStart(int position) const;
    int lineEnd(int position) const;

    /// Obeys the keys that type, delete or move along the text, and Ins, which changes the field's cursor
    /// between inserting and overwriting. False for any other key.
    bool edit(const KeyDownEvent& key, TView& field);

private:
    bool startsWord(int position) const;
    int nextWord(int direction) const;
    std::optional<int> destinationOf(uint16_t keyCode) const;

    std::string characters;
    int capacity;
    int caretAt = 0;
    int anchor = 0;
};
