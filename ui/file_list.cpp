/*
 * Reads a directory into a sorted list, finds entries by typed letters and describes the focused
 * one in a pane. Typing and selecting go through focusItem(), whose broadcast lets the owner take
 * over the new name and redraw. The pane holds a mere reference to the list, so it shows another
 * entry once it is drawn again.
 */
#include "ui/file_list.h"

#include "platform/code_page.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "ui/group.h"

#include <strings.h>

namespace {

constexpr int listColumns = 2;

/// Some 30,000 names. A file beyond them can still be typed, or listed with a narrower wildcard.
constexpr size_t listingBudget = 2'500'000;

bool listedBefore(const TFileList::Entry& first, const TFileList::Entry& second)
{
    if (first.isDirectory() != second.isDirectory())
        return first.isDirectory();
    // Names that differ only in case are then compared exactly, so "README" and "Readme" have a
    // fixed order.
    const int order = strcasecmp(first.name.c_str(), second.name.c_str());
    return order ? order < 0 : first.name < second.name;
}

} // namespace

TFileList::TFileList(const TRect& bounds, TScrollBar* bar) : TListViewer(bounds, listColumns, nullptr, bar) {}

bool TFileList::readDirectory(const std::string& directory, const std::string& wildcard)
{
    const bool hasParent = directory != "/";
    PagedArray<Entry> found;
    if (hasParent)
        found.push_back({"../"});
    size_t bytes = 0;
    const auto add = [&](const DirectoryEntry& entry) {
        if (!entry.isDirectory && !matchesWildcard(entry.name, wildcard))
            return;
        // The sum goes on growing past the budget, so no shorter name slips in later, and it shows
        // afterwards that names were left out.
        bytes += sizeof(Entry) + entry.name.size();
        if (bytes <= listingBudget)
            found.push_back(
                {std::string(entry.name) + (entry.isDirectory ? "/" : ""), entry.size, entry.modified});
    };
    if (!listDirectory(directory, add))
        return false;
    // Leaves "../" in front, where there is one.
    std::sort(found.begin() + hasParent, found.end(), listedBefore);

    entries = std::move(found);
    description = fromHostText(directory + (hasParent ? "/" : "") + wildcard);
    if (bytes > listingBudget)
        description += " (too many to list them all)";
    typed.clear();
    // The old index may lie beyond the new list, so it is reset before the range changes.
    focused = 0;
    setRange(static_cast<int>(entries.size()));
    return true;
}

void TFileList::focusItem(int item)
{
    typed.clear();
    TListViewer::focusItem(item);
    message(owner, evBroadcast, cmFileFocused, this);
}

void TFileList::selectItem(int item)
{
    // The owner hears of the entry before the base class acts on the selection.
    focusItem(item);
    TListViewer::selectItem(item);
}

std::string_view TFileList::getText(int item, int maxLength) const
{
    // The result points into `shownName` and lasts until the next call.
    shownName = fromHostText(entries[item].name);
    return std::string_view(shownName).substr(0, maxLength);
}

void TFileList::search(char character)
{
    const auto focusName = [this](const std::string& start) {
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return strncasecmp(entry.name.c_str(), start.c_str(), start.size()) == 0;
        });
        if (found == entries.end())
            return false;
        // focusItem() clears `typed`, so the prefix is stored after it.
        focusItem(static_cast<int>(found - entries.begin()));
        typed = start;
        return true;
    };
    const std::string letter = toHostText({&character, 1});
    // After "re", an 'a' looks for "rea" and, failing that, for "a". If both fail, the focus and
    // `typed` stay.
    if (!focusName(typed + letter))
        focusName(letter);
}

void TFileList::handleEvent(TEvent& event)
{
    TListViewer::handleEvent(event);
    if (event.isKey(kbEnter))
        selectItem(focused);
    else if (event.what == evKeyDown && event.keyDown.isPrintable())
        search(event.keyDown.charCode());
    else
        return;
    clearEvent(event);
}

void TFileInfoPane::draw()
{
    const uint8_t color = getColor(ColorRole::FileInfo);
    for (int y = 0; y < size.y; ++y)
        writeChar(0, y, ' ', color, size.x);
    // Of a long path the end says most.
    const std::string_view heading = list.heading();
    writeStr(1, 0, heading.substr(heading.size() - std::min<size_t>(heading.size(), size.x - 2)), color);

    const TFileList::Entry* const entry = list.focusedEntry();
    if (!entry)
        return;
    char date[sizeof "2000-01-01 00:00"] = "";
    // A time of 0, as "../" has, shows no date. A year of five digits does not fit: strftime()
    // then returns 0 and the text is emptied.
    if (std::tm local; entry->modified && localtime_r(&entry->modified, &local))
        if (!std::strftime(date, sizeof date, "%F %R", &local))
            date[0] = '\0';
    const std::string kind = entry->isDirectory() ? "Directory" : std::to_string(entry->size);
    const std::string details = "  " + kind + "  " + date + " ";
    writeStr(1, 1, fromHostText(entry->name), color);
    // Written after the name, so the details stay whole and cover the end of a long name.
    writeStr(size.x - static_cast<int>(details.size()), 1, details, color);
}
