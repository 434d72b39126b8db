/*
 * Opens pages from scratch files in real windows, and gives tests the view of the newest one. The
 * windows are listed in the order of opening and are closed before the documents are freed, which
 * the destructor sees to.
 */
#pragma once

#include "WWW/parse.h"
#include "render/window/url_window.h"
#include "tests/support/desktop.h"

/// Opens pages in real windows, and works their views directly.
class ViewTest : public DesktopTest {
protected:
    ~ViewTest() override { closeWindows(); }

    /// Closes them all, and frees every document.
    void closeWindows()
    {
        // The list is emptied first, so closing a second time finds nothing to destroy.
        for (TURLWindow* each : std::exchange(windows, {}))
            TProgram::deskTop->destroy(each);
        freeAllDocuments();
    }

    TURLView& open(std::string_view html, int width = 80)
    {
        const std::string name = "page" + std::to_string(windows.size()) + ".html";
        openDocumentWindow(local_path_to_url(scratch.write(name, html)));
        windows.push_back(static_cast<TURLWindow*>(TProgram::deskTop->current));
        windows.back()->locate({0, 0, width, TProgram::deskTop->size.y});
        // Formats for the new width at once, so that the view returned is up to date.
        reformatResizedWindows();
        return view();
    }

    TURLView& view() { return *windows.back()->view; }

    /// Makes the region current.
    TCtrl& control(int region)
    {
        view().setPosition({.anchorIndex = region});
        return *view().currentRegion()->control;
    }

    std::string savedText(bool printing = false)
    {
        view().saveRendering(scratch.path("saved"), printing);
        return scratch.read("saved");
    }

    std::vector<TURLWindow*> windows;
};
