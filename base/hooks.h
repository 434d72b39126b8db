/// What base/ asks of the folders above it.
#pragma once

/// Frees the oldest cached document that no view shows and that is not being written; false when there is
/// none.
bool releaseCachedDocument();
