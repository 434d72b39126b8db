/// What platform/ asks of the folders above it.
#pragma once

/// Frees a discardable buffer or a cached document; false when there is neither.
bool releaseCheapMemory();
