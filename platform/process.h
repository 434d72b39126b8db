/// The process: its signals, its way out and its entry in the process list.
#pragma once

#include <string_view>

/// Ctrl-C and Ctrl-Break raise no signal, and a closed connection or a file size limit only makes the write
/// fail. SIGTERM and SIGHUP become requests to end the program.
void setUpSignals();

/// Asks for the end of the program as that signal would. A terminal that has vanished counts as SIGHUP.
void requestEnd(int signalNumber);
bool endIsRequested();

/// After a request, leaves through std::exit with 128 plus the signal's number, so that the exit handlers
/// restore the terminal and remove the temporary files. Terminal::read(), waitForEvents(), pauseFor() and
/// runSwapped() call this.
void honourEndRequest();

/// Has text written to the real standard error as the last act of the process, when the terminal is
/// restored: one line, or several that the reason for the end precedes. The last line end is added. A later
/// text replaces an earlier one. Allocates nothing.
void repeatAtExit(std::string_view text);

/// Overwrites the text, which lies in one of main()'s arguments, so that the process list does not show it.
void blankArgument(char* text);
