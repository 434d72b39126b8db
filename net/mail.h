/// A mail message, and the text that it has on the wire.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

/// The fields as the user typed them, in the screen's code.
struct Mail {
    std::string to; ///< Addresses with commas between them.
    std::string replyTo;
    std::string subject;
    std::string body; ///< With any kind of line end.
};

std::vector<std::string> recipientsOf(const Mail& mail);

/// Whether a field, or a setting that goes into the header, has a control byte, which could add a command or
/// a header line.
bool hasUnsafeField(const Mail& mail);

/// All that follows the DATA command, the closing line included.
std::string dataOf(const Mail& mail, std::time_t date);

/// The address that refusals go back to.
std::string envelopeSender();

/// The own host name, with its domain when that is known.
std::string fullHostName();
