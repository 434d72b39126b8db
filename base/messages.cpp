#include "base/messages.h"

#include "base/fatal.h"
#include "base/messages_window.h"
#include "base/text.h"
#include "platform/code_page.h"
#include "platform/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstring>

namespace {

constexpr size_t numberedOutputSize = 512;
constexpr size_t formattedOutputSize = 1024;

bool isStandard(FILE* stream)
{
    return stream == stdout || stream == stderr;
}

/// The end of what went to the error stream: as many lines as the Messages window shows at once.
class ReportTail {
public:
    static constexpr size_t keptLines = 4;

    void add(std::string_view text)
    {
        while (lines(text) > keptLines)
            text.remove_prefix(text.find('\n') + 1);
        if (text.size() > bytes.size())
            text.remove_prefix(text.size() - bytes.size());
        while (length > 0 && (length + text.size() > bytes.size() || linesWith(text) > keptLines))
            dropFirstLine();
        length += text.copy(bytes.data() + length, text.size());
    }

    /// Screen text and names of the host's alike become UTF-8. A control code, which a server's words may
    /// hold, becomes its glyph, so that nothing reaches the terminal as a command.
    std::string_view forShell()
    {
        size_t shown = 0;
        for (std::string_view rest(bytes.data(), length); !rest.empty();) {
            const auto character = static_cast<uint8_t>(takeHostCharacter(rest));
            const char32_t glyph = character == '\n' ? U'\n' : glyphOf(character);
            shown += encodeUtf8(glyph, std::span<char, longestUtf8>(&shell[shown], longestUtf8));
        }
        if (shown > 0 && shell[shown - 1] != '\n')
            shell[shown++] = '\n';
        return {shell.data(), shown};
    }

private:
    static constexpr size_t tailSize = 2048;

    /// A line that has not ended counts too.
    static size_t lines(std::string_view text)
    {
        return std::ranges::count(text, '\n') + (text.empty() || text.ends_with('\n') ? 0 : 1);
    }

    /// Those that there would be with the text added: a line that has not ended goes on in it.
    size_t linesWith(std::string_view text) const
    {
        const std::string_view kept(bytes.data(), length);
        const bool joins = !kept.empty() && !kept.ends_with('\n') && !text.empty();
        return lines(kept) + lines(text) - (joins ? 1 : 0);
    }

    void dropFirstLine()
    {
        const std::string_view kept(bytes.data(), length);
        const size_t end = std::min(kept.find('\n'), length - 1) + 1;
        std::memmove(bytes.data(), bytes.data() + end, length - end);
        length -= end;
    }

    std::array<char, tailSize> bytes;
    size_t length = 0;
    std::array<char, tailSize * longestUtf8 + 1> shell;
};

ReportTail reportTail;

/// Everything meant for stdout or stderr goes to the window; the error stream's reports are kept as well.
void captureFor(FILE* stream, std::string_view text)
{
    if (stream == stderr)
        reportTail.add(text);
    capture_text(text);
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
        captureFor(stream, text);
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
    captureFor(stream, {text, kept});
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

std::string_view lastReports()
{
    return reportTail.forShell();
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
