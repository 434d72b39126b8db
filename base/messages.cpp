#include "base/messages.h"

#include "base/fatal.h"
#include "base/messages_window.h"
#include "base/text.h"
#include "platform/code_page.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>

namespace {

constexpr size_t numberedOutputSize = 512;
constexpr size_t formattedOutputSize = 1024;

bool isStandard(FILE* stream)
{
    return stream == stdout || stream == stderr;
}

/// A numbered message with its arguments filled in. It understands %s, %.Ns and %d.
class FilledMessage {
public:
    FilledMessage(std::string_view format, std::span<const MessageArgument> arguments)
    {
        const bool endsLine = format.ends_with('\n');
        for (const MessageArgument& argument : arguments) {
            if (!contains(format, "%"))
                break;
            append(takeField(format, '%'));
            const size_t width = format.starts_with('.') ? leadingNumber(format.substr(1)) : bytes.size();
            format.remove_prefix(format.find_first_of("sd") + 1);
            std::visit([&](auto value) { append(value, width); }, argument);
        }
        append(format);
        // Even a message that was cut must not run into the next one.
        if (endsLine)
            bytes[length - 1] = '\n';
    }

    std::string_view text() const { return {bytes.data(), length}; }

private:
    void append(std::string_view more, size_t width = numberedOutputSize)
    {
        length += more.copy(bytes.data() + length, std::min(width, bytes.size() - length));
    }

    void append(int64_t number, size_t width)
    {
        char digits[sizeof "-9223372036854775808"];
        append({digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr}, width);
    }

    std::array<char, numberedOutputSize> bytes;
    size_t length = 0;
};

void report(const char* before, std::string_view text, size_t width, const char* after)
{
    const int shown = static_cast<int>(std::min(text.size(), width));
    cap_fprintf(stderr, "%s%.*s%s", before, shown, text.empty() ? "" : text.data(), after);
}

} // namespace

int printMessage(FILE* stream, Message number, std::span<const MessageArgument> arguments)
{
    char format[messageBufferSize];
    if (getMessage(number, format) <= 0)
        breakout("capfprtf", Fatal::NoMessageText);

    const FilledMessage message(format, arguments);
    const std::string_view text = message.text();
    if (isStandard(stream))
        capture_text(text);
    else if (std::fwrite(text.data(), 1, text.size(), stream) != text.size())
        return EOF;
    return static_cast<int>(text.size());
}

int cap_fprintf(FILE* stream, const char* format, ...)
{
    char text[formattedOutputSize];
    va_list arguments;
    va_start(arguments, format);
    const int length = isStandard(stream) ? std::vsnprintf(text, sizeof text, format, arguments)
                                          : std::vfprintf(stream, format, arguments);
    va_end(arguments);
    if (!isStandard(stream) || length < 0)
        return length;

    const size_t kept = std::min<size_t>(length, sizeof text - 1);
    if (std::string_view(format).ends_with('\n'))
        text[kept - 1] = '\n';
    capture_text({text, kept});
    return static_cast<int>(kept);
}

int cap_fputs(const char* text, FILE* stream)
{
    return isStandard(stream) ? cap_fprintf(stream, "%s", text) : std::fputs(text, stream);
}

int cap_fputc(int c, FILE* stream)
{
    if (!isStandard(stream))
        return std::fputc(c, stream);
    cap_fprintf(stream, "%c", c);
    return c;
}

void capture_text(std::string_view text)
{
    if (!messagesWindow)
        return;
    showMessages();

    // Messages name the host's files, so they hold UTF-8 as well as screen text.
    std::array<char, formattedOutputSize> piece;
    while (!text.empty()) {
        size_t length = 0;
        while (!text.empty() && length < piece.size())
            piece[length++] = takeHostCharacter(text);
        messagesWindow->write({piece.data(), length});
    }
}

void outs(const char* text)
{
    cap_fputs(text, stderr);
}

void outhex(uint8_t byte)
{
    cap_fprintf(stderr, "%02X", byte);
}

void HTAlert(std::string_view text, size_t width)
{
    report("WWW Alert:  ", text, width, "\n");
}

void HTProgress(std::string_view text)
{
    report("WWW:  ", text, libraryReportWidth, " . . .\n");
}
