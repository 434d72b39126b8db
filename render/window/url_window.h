/// The document windows, as the application sees them. A window shows one document at a time, remembers its
/// visits, and loads synchronously under the flags of base/request.h.
#pragma once

#include <string_view>

class TURLView;
struct TRegion;

/// Makes a window over the whole desktop, loads the address into it, validates it and inserts it; false when
/// it was not inserted. A window whose load went to a file is inserted too, and asks to be destroyed.
bool openDocumentWindow(std::string_view address);

/// Formats anew every document whose window has changed its width, and leaves the windows' order and the
/// focus as they were. For the top-level loop, on a pass without an event: never under a dialog or a load.
void reformatResizedWindows();

/// A view was drawn with another current region than the last one reported. The application answers by
/// posting cmEnableNavigation with `view` and clearing `pending`.
struct RedrawNotice {
    bool pending = false;
    TURLView* view = nullptr;
    const TRegion* region = nullptr;
};
inline RedrawNotice redrawNotice;
