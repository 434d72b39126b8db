#include "net/ftp_listing.h"

#include "WWW/html_dtd.h"
#include "WWW/markup.h"
#include "WWW/parse.h"
#include "base/prompts.h"
#include "base/text.h"

#include <cinttypes>
#include <ctime>

namespace {

constexpr size_t maxLineLength = 1024;
/// Enough for as many entries as a window can show, and little enough for them all to fit the heap.
constexpr size_t maxListingSize = 1280 * 1024;
constexpr int entriesPerPoll = 4;

int currentYear()
{
    constexpr int firstYear = 1900;
    static const std::time_t now = std::time(nullptr);
    static const int year = firstYear + std::localtime(&now)->tm_year;
    return year;
}

/// The relative address of the directory itself, to which the names of its entries are appended.
std::string linkBase(std::string_view address)
{
    const HeapString path = HTParse(address, "", Parse::Path | Parse::Punctuation);
    if (path.view() == "/")
        return "/foo/..";
    return std::string(path.view().ends_with('/') ? "." : afterLast(path, '/'));
}

void writeEntry(HTStructured& page, std::string_view tail, const HTFTPEntry& entry)
{
    page.write(entry.date.empty() ? "     * " : joined({"[", entry.date, "]  "}));
    if (!entry.type.empty())
        page.write(formatted("%-17.15s", entry.type.c_str()));
    HTDirEntry(page, tail, entry.name);
    page.write(entry.name);
    page.end(HTML_A);
    if (entry.size != 0)
        page.write(formatted("  (%" PRIu64 " Bytes)", entry.size));
    page.put('\n');
}

void startEntries(HTStructured& page, std::string_view welcome)
{
    page.put('\n');
    if (welcome.empty()) {
        page.start(HTML_PRE);
        page.put('\n');
        return;
    }
    page.start(HTML_HR);
    page.start(HTML_PRE);
    page.write(welcome);
    page.start(HTML_HR);
}

} // namespace

FtpListing readListing(CharacterSource data, HTFTPServerType server)
{
    FtpListing listing;
    ListingContext context{server, currentYear()};
    LineReader reader(std::move(data), maxLineLength, maxListingSize);

    // A line is held back until the next has been seen, because VMS continues one behind a blank.
    std::string held;
    const auto addHeldLine = [&] {
        if (auto entry = held.empty() ? std::nullopt : parseListingLine(held, context))
            HTBTree_add(listing.entries, std::move(*entry));
    };
    for (bool more = true; more;) {
        more = reader.readLine();
        const std::string& line = reader.text();
        if (server == HTFTPServerType::Vms && line.starts_with(' ')) {
            held.append(line, 1, maxLineLength - held.size());
        } else {
            addHeldLine();
            held = line;
        }
        listing.lineWasCut |= held.size() == maxLineLength;
    }

    listing.wasAbandoned = reader.state() == LineReader::State::OverBudget;
    if (!listing.wasAbandoned)
        addHeldLine();
    return listing;
}

bool writeListing(HTStructured& page, std::string_view address, const FtpListing& listing,
                  std::string_view welcome)
{
    startEntries(page, welcome);
    const std::string tail = linkBase(address);
    int written = 0;
    for (auto* element = HTBTree_next(listing.entries); element;
         element = HTBTree_next(listing.entries, element)) {
        writeEntry(page, tail, element->object);
        if (++written % entriesPerPoll == 0 && poll_stop_key("parse", "Parsing"))
            return false;
    }
    return true;
}
