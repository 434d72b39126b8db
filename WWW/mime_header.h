/// The header of a reply as text: collecting it within a bound, and taking it apart. A line may end in CR LF,
/// LF or CR.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class HeaderText {
public:
    /// Room for the longest address, and still one allocation.
    static constexpr size_t maxLength = 60000;

    /// Takes what belongs to the header off the front of `bytes`. A header that is too long is reported.
    void take(std::string_view& bytes);

    bool wantsMore() const { return state < State::Complete; }
    bool isComplete() const { return state == State::Complete || state == State::AfterLastReturn; }
    bool isTooLong() const { return state == State::TooLong; }

    /// The bytes as they came, with the empty line that ends them.
    std::string_view text() const { return collected; }

private:
    enum class State { LineStart, InLine, AfterReturn, AfterLastReturn, Complete, TooLong };

    bool accept(char c);

    State state = State::LineStart;
    std::string collected;
};

struct HeaderField {
    std::string_view lines; ///< As they came, with continuation lines and line ends.

    /// The name is compared ignoring case, and must be followed directly by the colon.
    bool is(std::string_view name) const;

    /// Without blanks at its ends; continuation lines are joined by one blank.
    std::string value() const;
};

/// Takes the next field off the front of a header; nothing at its empty line or at an unfinished line.
std::optional<HeaderField> takeHeaderField(std::string_view& header);

/// The word that a value begins with, up to a blank or ';'. Empty when it is unreasonably long.
std::string_view leadingToken(std::string_view value);

/// The leading token of the last field with that name that has one, in lower case; else empty.
std::string headerToken(std::string_view header, std::string_view name);
