/// What the formatter makes of a document for one width.
#pragma once

#include "render/window/form.h"
#include "render/window/line_file.h"
#include "render/window/region.h"

/// Its parts point at one another, and at anchors that last as long as the document is locked.
struct Rendering {
    LineFile lineFile;
    int widestLine = 0;
    RegionList regions;
    PagedArray<TForm> forms;
    PagedArray<TCtrl> controls;
    PagedArray<TCtrl*> radioButtons;
    PagedArray<HTChildAnchor*> options;

    /// Of the parts that grow with the document.
    size_t bytesInUse() const
    {
        size_t bytes = lineFile.lineCount() * sizeof(Offset) + regions.count() * sizeof(TRegion) +
                       forms.size() * sizeof(TForm) + (radioButtons.size() + options.size()) * sizeof(void*);
        for (const TCtrl& control : controls)
            bytes += sizeof control + (control.edited ? control.edited->size() : 0);
        return bytes;
    }
};
