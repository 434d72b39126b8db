/// The dialog that shows `refmode` or `cookiemode`, and steps it through the states that the configuration
/// allows. A change holds from the next request to the end of the run.
#pragma once

#include <string_view>

/// `name` goes into the title and `label` into the sentence.
void manageMode(std::string_view name, const char* label, int& modeWord);
