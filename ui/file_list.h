/// The file dialog's list of a directory, and the pane that describes the focused entry.
#pragma once

#include "ui/list_viewer.h"
#include "ui/paged_array.h"

#include <ctime>
#include <string>

/// Broadcast when the user has moved to an entry.
constexpr uint16_t cmFileFocused = 62;

/// Directories come first. Typing moves to the first name that begins so.
class TFileList : public TListViewer {
public:
    struct Entry {
        std::string name; ///< In the host's code. That of a directory ends in a slash.
        uint64_t size = 0;
        std::time_t modified = 0;

        bool isDirectory() const { return name.ends_with('/'); }
    };

    TFileList(const TRect& bounds, TScrollBar* bar);

    /// False, with the list as it was, when the directory cannot be read.
    bool readDirectory(const std::string& directory, const std::string& wildcard);
    /// Null in an empty list.
    const Entry* focusedEntry() const { return range > 0 ? &entries[focused] : nullptr; }
    /// What is listed, as screen text.
    const std::string& heading() const { return description; }

    void focusItem(int item) override;
    void selectItem(int item) override;
    std::string_view getText(int item, int maxLength) const override;
    void handleEvent(TEvent& event) override;

private:
    void search(char character);

    PagedArray<Entry> entries;
    std::string description;
    std::string typed;
    mutable std::string shownName;
};

class TFileInfoPane : public TView {
public:
    TFileInfoPane(const TRect& bounds, const TFileList& described) : TView(bounds), list(described) {}

    void draw() override;

private:
    const TFileList& list;
};
