/// The receive buffers, and the copy of a connection through them (HTCopyNet, see WWW/hooks.h).
#pragma once

/// Allocates the buffers as `dnldbufs` says. Called once, when the settings are known.
void s_bufalloc();
