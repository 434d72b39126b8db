#include "WWW/htstring.h"

#include "base/fatal.h"
#include "base/memory.h"
#include "base/text.h"

#include <algorithm>

namespace {

char* newString(std::string_view head, std::string_view tail = {})
{
    char* const text = static_cast<char*>(xmalloc(head.size() + tail.size() + 1));
    *std::copy(tail.begin(), tail.end(), std::copy(head.begin(), head.end(), text)) = '\0';
    return text;
}

char* closingQuote(char* text)
{
    for (; *text && *text != '"'; ++text) {
        if (*text == '\\' && text[1])
            ++text;
    }
    return text;
}

char* endOfWord(char* text)
{
    while (!isBlank(*text))
        ++text;
    return text;
}

} // namespace

HeapString::HeapString(std::string_view source) : text(newString(source)) {}

HeapString& HeapString::operator=(HeapString&& other) noexcept
{
    xfree(std::exchange(text, std::exchange(other.text, nullptr)));
    return *this;
}

HeapString::~HeapString()
{
    xfree(text);
}

HeapString& HTSACopy(HeapString& destination, const char* source)
{
    if (source && source == destination.data())
        breakout("HTSACopy", Fatal::StringMisuse);
    return destination = source ? HeapString(source) : HeapString();
}

HeapString& HTSACat(HeapString& destination, std::string_view source)
{
    if (!source.empty())
        xfree(std::exchange(destination.text, newString(destination, source)));
    return destination;
}

char* HTNextField(char** position)
{
    char* field = *position;
    while (*field && isBlank(*field))
        ++field;
    if (!*field) {
        *position = field;
        return nullptr;
    }

    char* const end = *field == '"' ? closingQuote(++field) : endOfWord(field);
    *position = *end ? end + 1 : end;
    *end = '\0';
    return field;
}
