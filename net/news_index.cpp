// The index of a newsgroup: one line for each article of a range, and links to the ranges beside it.

#include "net/news_page.h"

#include "WWW/html_dtd.h"
#include "WWW/markup.h"
#include "base/text.h"

#include <algorithm>
#include <cinttypes>

namespace {

/// Each article costs an exchange with the server, so of a longer range only the last few are listed.
constexpr uint64_t longestRange = 40;
// The length of a shortened range, and of the step to its neighbours.
constexpr uint64_t articlesPerPage = 20;

constexpr int headFollows = 221;
constexpr size_t subjectColumns = 50;
constexpr size_t subjectLines = 3;
constexpr size_t subjectIndent = 18;

// Both ends belong to the range, so it holds last - first + 1 articles.
struct Range {
    uint64_t first = 0;
    uint64_t last = 0;
};

struct Summary {
    std::string author;
    std::string lineCount = " ";
    std::string subject;
    std::string id;
};

// Takes the next number off the front of `rest`, so that repeated calls walk along the reply. A
// negative number becomes 0.
uint64_t takeNumber(std::string_view& rest)
{
    rest = withoutLeadingBlanks(rest);
    return std::max<int64_t>(leadingNumber(takeField(rest, ' ')), 0);
}

/// From the reply to GROUP: its code, the number of articles, the first and the last.
Range availableArticles(std::string_view reply)
{
    takeNumber(reply);
    takeNumber(reply);
    // Braces evaluate from left to right, which the two calls rely on: "211 12 100 111
    // comp.lang.c" gives 100 and then 111.
    return {takeNumber(reply), takeNumber(reply)};
}

std::string rangeAddress(const std::string& group, Range range)
{
    return formatted("%.80s/%" PRIu64 "-%" PRIu64, group.c_str(), range.first, range.last);
}

Summary readSummary(NewsSession& session)
{
    Summary summary;
    // The loop runs to the end of the text even when all fields are known, because the reply to
    // the next HEAD comes behind it.
    while (session.readHeader()) {
        const std::string name = upperCased(beforeFirst(session.text(), ':'));
        const std::string_view value = trimmed(afterFirst(session.text(), ':'));
        // An id loses its first and last character, the angle brackets: "<1@host>" becomes
        // "1@host". A line count of 0 leaves the blank in place.
        if (name == "FROM")
            summary.author = value;
        else if (name == "SUBJECT")
            summary.subject = value.substr(0, subjectLines * subjectColumns);
        else if (name == "LINES" && leadingNumber(value) != 0)
            summary.lineCount = std::to_string(leadingNumber(value));
        else if (name == "MESSAGE-ID" && value.size() >= 2)
            summary.id = value.substr(1, value.size() - 2);
    }
    return summary;
}

void writeSummary(HTStructured& page, const Summary& summary)
{
    // The fixed widths make 12 + 7 + 1 = 20 columns before the subject, with longer values cut.
    std::string text = formatted("%-12.12s%7.7s ", summary.author.c_str(), summary.lineCount.c_str());
    // A subject of 120 characters is split at 50 and 100 into lines of 50, 50 and 20.
    for (size_t done = 0; done < summary.subject.size(); done += subjectColumns) {
        if (done > 0)
            text.append("\n").append(subjectIndent, ' ');
        text.append(summary.subject, done, subjectColumns);
    }
    // Done last, so that the padding and the indents are covered as well and the columns don't
    // collapse on the page.
    std::replace(text.begin(), text.end(), ' ', nonBreakingSpace);
    page.start(HTML_LI);
    HTNews_writeRef(page, text, summary.id);
}

void writeEntry(HTStructured& page, NewsSession& session, uint64_t number)
{
    const std::string command = "HEAD " + std::to_string(number);
    if (session.HTNews_response(command) == headFollows) {
        const Summary summary = readSummary(session);
        // A head that broke off is not listed; writeRange adds the notice.
        if (!session.isBroken())
            writeSummary(page, summary);
    } else if (!session.isBroken()) {
        page.start(HTML_LI);
        page.write(formatted("Sent: %s. Reply: %.40s", command.c_str(), session.reply().c_str()));
    }
}

void writeEarlierLink(HTStructured& page, const std::string& group, Range shown, Range available)
{
    // With articles 1 to 100 and 81 shown first, 80 are left, more than 40, so the link goes to
    // 61-80. With 31 shown first, it takes all of 1-30. The caller has checked that something
    // earlier exists, or the unsigned subtraction would wrap.
    const bool fitsOnePage = shown.first - available.first <= longestRange;
    const Range earlier{fitsOnePage ? available.first : shown.first - articlesPerPage, shown.first - 1};
    page.write(" (");
    putLink(page, rangeAddress(group, earlier), "Earlier articles");
    page.write("...)\n");
}

void writeLaterLink(HTStructured& page, const std::string& group, Range shown, Range available)
{
    // The end may lie beyond the last article, as writeGroupIndex cuts it when the link is
    // followed. If it meets the last article exactly, the group is linked without a range, which
    // also shows the latest ones.
    const Range later{shown.last + 1, shown.last + articlesPerPage};
    const std::string address =
        later.last == available.last ? formatted("%.80s", group.c_str()) : rangeAddress(group, later);
    page.write("(");
    putLink(page, "news:" + address, "Later articles");
    page.write("...)\n");
}

void writeRange(HTStructured& page, NewsSession& session, const std::string& group, Range shown,
                Range available)
{
    const bool hasEarlier = shown.first > available.first;
    const bool hasLater = shown.last < available.last;
    putElement(
        page, HTML_TITLE,
        formatted("Newsgroup %.80s,  Articles %" PRIu64 "-%" PRIu64, group.c_str(), shown.first, shown.last));
    if (hasEarlier)
        writeEarlierLink(page, group, shown, available);
    page.write(hasEarlier || hasLater ? "\nArticles in " : "\nAll available articles in ");
    page.write(group);

    page.start(HTML_MENU);
    // Both ends came from signed 64-bit numbers, so the unsigned counter can't wrap before it
    // passes the last.
    for (uint64_t number = shown.first; number <= shown.last && !session.isBroken(); ++number)
        writeEntry(page, session, number);
    if (session.isBroken())
        HTNews_abort(page);
    page.end(HTML_MENU);

    page.start(HTML_P);
    if (hasLater)
        writeLaterLink(page, group, shown, available);
}

} // namespace

void writeGroupIndex(HTStructured& page, NewsSession& session, const WantedArticles& wanted)
{
    // The reply to GROUP has to be read out first, because each HEAD replaces it.
    const Range available = availableArticles(session.reply());
    Range shown{std::max(available.first, wanted.first),
                wanted.last != 0 ? std::min(available.last, wanted.last) : available.last};
    if (available.last == 0) {
        page.write("\nNo articles in this group.\n");
    } else if (shown.first > shown.last) {
        page.write("\nNo articles in this range.\n");
    } else {
        // A range of 1 to 100 becomes 81 to 100, while 61 to 100, just 40 articles, stays whole.
        // The order of the ends was tested above, so the difference can't wrap.
        if (shown.last - shown.first >= longestRange)
            shown.first = shown.last - (articlesPerPage - 1);
        writeRange(page, session, std::string(wanted.group), shown, available);
    }
}
