/// The application's reader of QUORVEL.CFG, and the switches that override it. Both write to
/// base/settings.h; keys that are not the application's are left to the stack's reader.
#pragma once

#include <string>
#include <string_view>

enum class TextMode { Low, High };

/// The settings that only the start-up acts on.
struct StartOptions {
    TextMode textMode = TextMode::Low;
    bool loadHome = true;
};

/// Reads a configuration that arrives in pieces of any size. It needs no application and prints nothing.
class ConfigReader {
public:
    explicit ConfigReader(StartOptions& target) : options(target) {}

    void feed(std::string_view bytes);
    /// Ends the text, and gives the number of its lines.
    int finish();

private:
    void endLine();

    StartOptions& options;
    std::string line;
    int lineCount = 0;
};

/// Reads the file in `progdir`, or reports that there is none. When `progdir` is unset, it becomes the first
/// of these that holds the file: the current directory, the user's configuration directory, the shipped
/// files.
void readConfig(StartOptions& options);

/// Whether an argument is a switch: it begins with a slash, but not with a name in the root directory.
bool isSwitch(std::string_view argument);
/// In upper case.
char switchLetter(std::string_view argument);
/// Applies one of main()'s arguments that is a switch. A password is blanked there.
void applySwitch(char* argument, StartOptions& options);
/// Prints the usage for "/?", and a complaint for a switch that does not exist.
void answerSwitch(std::string_view argument);
