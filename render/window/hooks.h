/// What the document windows ask of the application.
#pragma once

#include <string>
#include <string_view>

/// Opens the address in a new window.
void requestWindow(std::string_view address);

/// Runs Send Mail for the text behind "mailto:".
void requestMail(std::string_view recipient);

/// Lets the user choose a file and appends it to the text, which is and stays shorter than `limit`.
void requestPasteFile(std::string& text, size_t limit);
