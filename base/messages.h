/// Printing. What is meant for stdout or stderr goes to the Messages window, cut when it is very long; other
/// streams are the C library's. Nothing here allocates, so it may be used while memory is being released.
#pragma once

#include "base/catalogue.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

/// An argument knows its own type, so a text of the catalogue cannot misread it.
using MessageArgument = std::variant<std::string_view, int64_t>;

int printMessage(FILE* stream, Message number, std::span<const MessageArgument> arguments);

/// Prints a numbered message. The arguments are whole numbers and anything that converts to a string_view.
template <class... Arguments>
int capfprtf(FILE* stream, Message number, const Arguments&... arguments)
{
    const std::array<MessageArgument, sizeof...(Arguments)> list{
        std::conditional_t<std::is_integral_v<Arguments>, int64_t, std::string_view>(arguments)...};
    return printMessage(stream, number, list);
}

[[gnu::format(printf, 2, 3)]] int cap_fprintf(FILE* stream, const char* format, ...);
int cap_fputs(const char* text, FILE* stream);
int cap_fputc(int c, FILE* stream);

/// Appends to the Messages window and shows it.
void capture_text(std::string_view text);

/// The last few lines that were reported on the error stream, as UTF-8 for the shell, each with its line
/// end: what tells why, when the program must stop. Valid until the next report.
std::string_view lastReports();

/// The TCP/IP stack's console.
void outs(const char* text);
void outhex(uint8_t byte);

/// Reports of the protocol library, of which the first `width` characters are shown.
constexpr size_t libraryReportWidth = 80;
void HTAlert(std::string_view text, size_t width = libraryReportWidth);
void HTProgress(std::string_view text);
