#pragma once

#include "stack/config.h"
#include "tests/support/scratch_directory.h"

/// Has the stack take the settings of a file with this text.
inline void readConfigText(std::string_view text)
{
    stack::tcp_config(ScratchDirectory().write("TCP.CFG", text));
}
