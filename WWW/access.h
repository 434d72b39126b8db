/// The entry of every load: reuses a cached document, or finds the protocol for the address and runs it.
#pragma once

#include "WWW/anchor.h"
#include "WWW/stream.h"

#include <string_view>

/// Fetches the address into a stream stack. Gives HT_LOADED, or a negative status after reporting why.
using HTLoader = int(std::string_view address, HTParentAnchor* anchor, HTFormat output, StreamPtr sink);

struct HTProtocol {
    std::string_view name;
    HTLoader* load;
    StreamPtr (*saveStream)(HTParentAnchor* anchor) = nullptr;
};

/// The record must last for the run.
void HTRegisterProtocol(const HTProtocol& protocol);

/// The address that the loader of the present load was given.
inline HeapString HTPhysicalAddress;

/// The address given to the loader is that of a proxy, with the document's address as its path.
inline bool HTUsingProxy = false;

/// These tell whether the document was loaded or found in the cache. The result of a POST gets an anchor that
/// no later load finds.
bool HTLoadAbsolute(std::string_view address);
bool HTLoadRelative(std::string_view relative, HTParentAnchor* anchor);
bool HTSearch(std::string_view keywords, HTParentAnchor* anchor);

/// Shows the message as an alert and gives the negated number, as a load status.
int HTLoadError(int number, std::string_view message);

/// The numbers of the library's own load errors.
namespace LoadError {
constexpr int Forbidden = 403;
constexpr int Failed = 500;
constexpr int NoConversion = 501;
} // namespace LoadError
