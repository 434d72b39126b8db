/// What the framework asks of the program that uses it.
#pragma once

/// Ends the program after a programming error, naming the place.
[[noreturn]] void call_breakout(const char* name, int code);

/// Whether interrupts are masked through the DPMI host (`dpmivisf` is not 0) or by the processor's flag.
bool masksThroughDpmiHost();
