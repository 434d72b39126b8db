/// Talking to the user while a load runs and the event loop does not.
#pragma once

#include <string>
#include <string_view>

bool HTConfirm(std::string_view text);

/// Asks for a line of text, hidden when the message asks for a password. However the dialog ends, what was
/// typed is the answer, in the screen's code.
std::string HTPrompt(std::string_view message, std::string_view preset);

void HTPromptUsernameAndPassword(std::string_view message, std::string& user, std::string& password);

/// What the user did since the last look. Mouse releases and movements count as nothing.
enum class UserInput { Nothing, Escape, Other };

/// Takes one key or click, if there is one, and keeps the screen alive. Never waits.
UserInput pollUser();

/// Whether the user pressed Esc, which is then reported; any other key or click gets a reminder.
bool poll_stop_key(std::string_view operation, std::string_view displayName);
