#include "ui/word_wrap.h"

#include <algorithm>

namespace {

bool firstWordExceeds(std::string_view text, size_t length)
{
    return text.size() > length && text.substr(0, length + 1).find_first_of(" \n") == text.npos;
}

} // namespace

std::string_view takeRow(std::string_view& text, int width)
{
    const size_t room = std::max(width, 1);
    const std::string_view candidate = text.substr(0, room + 1);
    size_t end = candidate.find('\n');
    if (end == text.npos && candidate.size() > room) {
        end = candidate.rfind(' ');
        // A word that fits on no row is broken anyway, so it may as well begin on this one.
        if (end < room && firstWordExceeds(text.substr(end + 1), room))
            end = text.npos;
    }
    const std::string_view row = text.substr(0, std::min(end, room));
    text.remove_prefix(end == text.npos ? row.size() : end + 1);
    return row;
}

int rowsNeeded(std::string_view text, int width)
{
    int rows = 0;
    for (; !text.empty(); ++rows)
        takeRow(text, width);
    return rows;
}
