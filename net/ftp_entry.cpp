#include "net/ftp_entry.h"

#include "WWW/format.h"
#include "WWW/html_dtd.h"
#include "base/text.h"

#include <algorithm>

namespace {

using Entry = std::optional<HTFTPEntry>;
using enum HTFTPServerType;

constexpr size_t npos = std::string_view::npos;
constexpr const char* directoryType = "Directory";

/// In a pattern, 'a' is a letter, '9' a digit, '_' a digit or a blank and ':' a digit or a colon.
bool startsWithPattern(std::string_view text, std::string_view pattern)
{
    const auto fits = [](char wanted, char c) {
        if (wanted == 'a')
            return isLetter(c);
        const bool takesDigit = wanted == '9' || wanted == '_' || wanted == ':';
        return (takesDigit && isDigit(c)) || c == (wanted == '_' ? ' ' : wanted);
    };
    return text.size() >= pattern.size() && std::equal(pattern.begin(), pattern.end(), text.begin(), fits);
}

uint64_t numberAtStart(std::string_view text)
{
    return !text.empty() && isDigit(text.front()) ? leadingNumber(text) : 0;
}

uint64_t numberAtEnd(std::string_view text)
{
    return numberAtStart(text.substr(text.find_last_not_of("0123456789") + 1));
}

std::string typeFromName(std::string_view name)
{
    std::string_view type = HTFileFormat(name).rep->name;
    for (std::string_view prefix : {"application/", "x-"}) {
        if (type.starts_with(prefix))
            type.remove_prefix(prefix.size());
    }
    return std::string(type);
}

HTFTPEntry entryNamed(std::string_view name, std::string_view type = "")
{
    return {std::string(name), std::string(type), "", 0};
}

Entry parseMacintoshLine(std::string_view line)
{
    return line.ends_with('/') ? entryNamed(beforeLast(line, '/'), directoryType) : entryNamed(line);
}

/// The columns before the date differ from server to server, so the date is sought from the end.
Entry parseUnixLine(std::string_view line, bool isFirstLine)
{
    constexpr std::string_view datePattern = "aaa _9 _9:9_ ";
    constexpr size_t dateLength = datePattern.size() - 1;
    constexpr size_t tensOfDay = 4;
    constexpr size_t earliestDate = 2;

    if (isFirstLine && (line.starts_with("total ") || contains(line, "not available")))
        return std::nullopt;

    HTFTPEntry entry;
    if (startsWithIgnoringCase(line, "d")) {
        entry.type = directoryType;
    } else if (line.starts_with('l')) {
        entry.type = "Symbolic Link";
        line = line.substr(0, std::min(line.rfind(" -> "), line.rfind(" ->\t")));
    }

    size_t date = line.size();
    while (date >= earliestDate && !startsWithPattern(line.substr(date), datePattern))
        --date;
    if (date >= earliestDate) {
        entry.name = line.substr(date + datePattern.size());
        entry.date = line.substr(date, dateLength);
        if (entry.date[tensOfDay] == ' ')
            entry.date[tensOfDay] = nonBreakingSpace;
        entry.size = entry.type.empty() ? numberAtEnd(line.substr(0, date - 1)) : 0;
    } else {
        entry.name = line.substr(std::min(earliestDate + dateLength, line.size()));
    }
    return entry.name == "." || entry.name == ".." ? Entry() : entry;
}

bool looksLikeWindowsLine(std::string_view line)
{
    constexpr size_t latestColon = 34;
    return line.find(':') <= latestColon;
}

Entry parseWindowsLine(std::string_view line)
{
    const size_t dateEnd = line.find(' ', line.find(':'));
    if (dateEnd == npos)
        return std::nullopt;
    std::string_view rest = withoutLeadingBlanks(line.substr(dateEnd));
    const std::string_view size = takeField(rest, ' ');

    HTFTPEntry entry = entryNamed(withoutLeadingBlanks(rest), size == "<DIR>" ? directoryType : "");
    entry.date = line.substr(0, dateEnd);
    entry.size = numberAtStart(size);
    return entry.name.empty() ? Entry() : entry;
}

std::string withSingleBlanks(std::string_view text)
{
    std::string result;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            result += c;
        else if (!result.ends_with(' '))
            result += ' ';
    }
    return result;
}

/// "12-MAR-1997 10:11:12" in the form of a Unix listing.
std::string vmsDate(std::string_view details, int currentYear)
{
    // Counted from the first '-'.
    constexpr size_t monthAt = 1, secondDashAt = 4, yearAt = 5, timeAt = 10, colonAt = 12;
    constexpr size_t monthLength = 3, yearLength = 4, timeLength = 5;

    for (size_t dash = 1; dash + timeAt <= details.size(); ++dash) {
        const std::string_view date = details.substr(dash);
        if (!startsWithPattern(details.substr(dash - 1), "9-a") || date[secondDashAt] != '-')
            continue;
        std::string month = lowerCased(date.substr(monthAt, monthLength));
        month.front() = date[monthAt];
        const std::string day = {dash > 1 && isDigit(details[dash - 2]) ? details[dash - 2] : ' ',
                                 details[dash - 1]};
        const std::string_view year = date.substr(yearAt, yearLength);
        const bool hasTime = date.size() > timeAt + timeLength && date[colonAt] == ':';
        if (hasTime && leadingNumber(year) == currentYear)
            return joined({month, " ", day, " ", date.substr(timeAt, timeLength)});
        return joined({month, " ", day, "  ", year});
    }
    return "";
}

uint64_t bytesInBlocks(uint64_t blocks)
{
    constexpr uint64_t blockSize = 512;
    return std::min(blocks, UINT64_MAX / blockSize) * blockSize;
}

uint64_t vmsSize(std::string_view details)
{
    if (contains(details, "/")) {
        const uint64_t used = numberAtEnd(beforeFirst(details, '/'));
        return used <= numberAtStart(afterFirst(details, '/')) ? bytesInBlocks(used) : used;
    }
    for (std::string_view rest = afterFirst(details, ' '); !rest.empty();) {
        if (const std::string_view word = takeField(rest, ' ');
            std::all_of(word.begin(), word.end(), isDigit))
            return bytesInBlocks(numberAtStart(word));
    }
    return 0;
}

Entry parseVmsLine(std::string_view line, int currentYear)
{
    if (!contains(line, ";"))
        return std::nullopt;
    const std::string details = withSingleBlanks(afterFirst(line, ';'));
    HTFTPEntry entry = entryNamed(lowerCased(beforeFirst(line, ';')));
    entry.date = vmsDate(details, currentYear);

    if (entry.name.ends_with(".dir")) {
        entry.name.resize(entry.name.rfind('.'));
        entry.type = directoryType;
        return entry;
    }
    // The mark of a compressed file is a capital everywhere.
    constexpr size_t shortestMarkedName = 4;
    if (entry.name.size() >= shortestMarkedName && (entry.name.ends_with(".z") || entry.name.ends_with("_z")))
        entry.name.back() = 'Z';
    entry.size = vmsSize(details);
    return entry;
}

Entry parseByServer(std::string_view line, const ListingContext& context)
{
    switch (context.server) {
    case MachTen:
    case Unix:
    case MacOs:
        return parseUnixLine(line, context.isFirstLine);
    case Vms:
        return parseVmsLine(line, context.currentYear);
    case TcpConnect:
    case MacBinary:
        return parseMacintoshLine(line);
    case Windows:
        return parseWindowsLine(line);
    default:
        return entryNamed(line);
    }
}

} // namespace

bool HTFTPUseList(HTFTPServerType server)
{
    return server == MachTen || server == Unix || server == Vms || server == MacOs || server == Windows;
}

int HTFTP_compareNames(const HTFTPEntry& a, const HTFTPEntry& b)
{
    return compareIgnoringCase(a.name, b.name);
}

std::optional<HTFTPEntry> parseListingLine(std::string_view line, ListingContext& context)
{
    // Many Windows servers are set to list in the manner of Unix.
    if (context.isFirstLine && context.server == Windows && !looksLikeWindowsLine(line))
        context.server = Unix;
    Entry entry = parseByServer(line, context);
    context.isFirstLine = false;

    // From these servers a name may as well be a directory's.
    const bool namesTellNothing = context.server == Generic || context.server == Dcts;
    if (entry && entry->type.empty() && !namesTellNothing)
        entry->type = typeFromName(entry->name);
    return entry;
}
