/// Breaks a text into rows, without allocating.
#pragma once

#include <string_view>

/// Takes the first row off `text`: up to a '\n', else as many words as fit, else a piece of one word.
std::string_view takeRow(std::string_view& text, int width);

int rowsNeeded(std::string_view text, int width);
