/// Running out of memory or descriptors in the middle of an action would end the program. So an action that
/// keeps either asks here first, and is not begun when the answer is no. The user has then been told.
#pragma once

#include <cstddef>

/// For an action that needs that many bytes, besides the few that the reserve can lend.
bool hasRoomFor(size_t bytes = 0);

/// For a window that starts with that many bytes taken over from another.
bool hasRoomForWindow(size_t bytes = 0);
