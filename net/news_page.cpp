/*
 * Turns the text behind an NNTP reply into pages, and supplies the links and the error notice that
 * the index page shares. An article is read in one go: its head first, with the newsgroups and
 * references kept back until the heading is closed, and then its body, piece by piece. Lines that
 * came with a protecting dot are skipped in the head and written plainly elsewhere. The writers
 * here read until the session gives no more, and ask only then whether it ended or broke.
 */
#include "net/news_page.h"

#include "WWW/html_dtd.h"
#include "WWW/markup.h"
#include "WWW/parse.h"
#include "base/text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t npos = std::string_view::npos;

/// The header fields that become links.
struct References {
    // Both are copies, because the line that they come from is gone once the next one is read.
    std::string newsgroups;
    std::string articles;
};

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> starts)
{
    return std::any_of(starts.begin(), starts.end(), [text](auto start) { return text.starts_with(start); });
}

// A long line comes in several pieces, and only the last gets the line end, so the pieces join up
// again on the page.
std::string withLineEnd(const NewsSession& session)
{
    return joined({session.text(), session.endsLine() ? "\n" : ""});
}

void HTNews_startAnchor(HTStructured& page, const std::string& href)
{
    HTStartAnchor(page, nullptr, href.c_str());
}

void HTNews_writeRefs(HTStructured& page, std::string_view list)
{
    for (list = withoutLeadingBlanks(list); !list.empty();) {
        // The item keeps its separator, so it is never empty and the loop moves on: "<a@b> <c@d>"
        // gives "<a@b> " and "<c@d>". Without a separator, the item is the whole rest.
        const std::string_view item = list.substr(0, std::min(list.find_first_of(", "), list.size()) + 1);
        HTNews_writeRef(page, item, item);
        list.remove_prefix(item.size());
    }
}

void writeHeader(HTStructured& page, std::string_view line, References& references)
{
    // Without a colon, npos + 1 wraps to 0; the name is then empty and the line matches no field.
    const std::string name = upperCased(line.substr(0, line.find(':') + 1));
    const std::string_view value = line.substr(name.size());
    if (name == "SUBJECT:") {
        page.write(joined({"Subject: ", value}));
        page.start(HTML_BR);
    } else if (name == "DATE:" || name == "FROM:" || name == "ORGANIZATION:") {
        page.write(joined({line, "\n"}));
        page.start(HTML_BR);
    } else if (name == "NEWSGROUPS:") {
        references.newsgroups = HTStrip(value);
    } else if (name == "REFERENCES:") {
        references.articles = HTStrip(value);
    }
}

/// Tells whether a body follows.
bool writeHead(HTStructured& page, NewsSession& session, References& references)
{
    // If the text ends before a blank line, there is no body, and another read would wait for a
    // line that the server doesn't send.
    while (session.readHeader()) {
        const std::string_view line = session.text();
        // A tab continues the field before it.
        if (line.empty() || (isBelowBlank(line.front()) && line.front() != '\t'))
            return true;
        if (!session.hadDot())
            writeHeader(page, line, references);
    }
    return false;
}

void writeReferences(HTStructured& page, const References& references)
{
    if (references.newsgroups.empty() && references.articles.empty())
        return;
    page.start(HTML_DLC);
    for (const auto& [label, list] :
         {std::pair{"Newsgroups:", &references.newsgroups}, std::pair{"References:", &references.articles}}) {
        if (list->empty())
            continue;
        page.start(HTML_DT);
        page.write(label);
        page.start(HTML_DD);
        HTNews_writeRefs(page, *list);
    }
    page.end(HTML_DLC);
}

void writeWithAddresses(HTStructured& page, std::string_view text)
{
    while (!text.empty()) {
        if (startsWithAny(text, {"news:", "nntp://", "ftp://", "file:/", "http://", "mailto:"})) {
            // The match has at least the length of its scheme, so the loop moves on. In
            // "(file:/a)" the link is "file:/a", and both parentheses are written as text.
            const std::string_view address = text.substr(0, text.find_first_of(" \r\n\t,>)\""));
            putLink(page, address, address);
            text.remove_prefix(address.size());
        } else {
            page.put(text.front());
            text.remove_prefix(1);
        }
    }
}

void writeBodyLine(HTStructured& page, std::string_view line)
{
    // Without its first letter, the word is found in either case.
    constexpr std::string_view citation = "rticle <";
    for (size_t found; (found = line.find(citation)) != npos;) {
        // In "In article <1@host> wrote", `open` is the "<" and `close` the first ">" behind the
        // "@"; the link shows "<1@host>" and leads to "1@host". If either sign is missing, the
        // search gives npos and the rest of the line is written without citations.
        const size_t open = found + citation.size() - 1;
        const size_t close = line.find('>', line.find('@', open));
        if (close == npos)
            break;
        writeWithAddresses(page, line.substr(0, open));
        putLink(page, line.substr(open + 1, close - open - 1), line.substr(open, close - open + 1));
        line.remove_prefix(close + 1);
    }
    writeWithAddresses(page, line);
}

/// Its name, its last and first article, and whether posting is allowed.
bool describesGroup(const std::string& line)
{
    char posting = 0;
    // Conversions with an asterisk are not counted, so 1 means that the flag was reached behind a
    // name and two numbers, as in "comp.lang.c 120 100 y".
    return std::sscanf(line.c_str(), "%*s %*u %*u %c", &posting) == 1;
}

} // namespace

void HTNews_writeRef(HTStructured& page, std::string_view text, std::string_view ref)
{
    const auto isEnd = [](char c) { return isBlank(c) || c == '>' || c == ','; };
    // Stopping at ">" turns "<a@b>" into "news:<a@b"; the loader adds the missing bracket when the
    // link is followed. A whole line of the group list likewise yields just the group's name.
    const std::string_view name(ref.begin(), std::find_if(ref.begin(), ref.end(), isEnd));
    if (name.empty())
        return page.write(text);
    HTNews_startAnchor(page, joined({"news:", name}));
    page.write(text);
    page.end(HTML_A);
}

void HTNews_abort(HTStructured& page)
{
    page.start(HTML_P);
    page.write("Network Error:  news session aborted.");
    page.start(HTML_P);
}

void writeArticle(HTStructured& page, NewsSession& session)
{
    References references;
    page.start(HTML_H2);
    const bool hasBody = writeHead(page, session, references);
    page.end(HTML_H2);
    writeReferences(page, references);

    page.write("\n\n\n");
    page.start(HTML_BR);
    page.start(HTML_PRE);
    // `hasBody` is tested first, so that nothing is read past the end of the text.
    while (hasBody && session.readText()) {
        if (session.hadDot())
            page.write(withLineEnd(session));
        else
            writeBodyLine(page, withLineEnd(session));
    }
    page.end(HTML_PRE);
    if (session.isBroken())
        HTNews_abort(page);
}

void writeGroupList(HTStructured& page, NewsSession& session)
{
    putElement(page, HTML_H1, "Newsgroups");
    page.start(HTML_MENU);
    while (session.readHeader()) {
        const std::string line = withLineEnd(session);
        page.start(HTML_LI);
        // A blank at the front would end the reference at once and leave the line without a link.
        if (!session.hadDot() && describesGroup(line))
            HTNews_writeRef(page, line, withoutLeadingBlanks(line));
        else
            page.write(line);
    }
    page.start(HTML_LI);
    page.end(HTML_MENU);
    if (session.isBroken())
        HTNews_abort(page);
}

void copyNewsText(HTStream& stream, NewsSession& session, std::string_view endOfLine)
{
    // The protecting dots are already gone from text(), and a piece in the middle of a long line
    // gets no line end. The caller asks the session whether the copy is whole.
    while (session.readText())
        stream.write(joined({session.text(), session.endsLine() ? endOfLine : ""}));
}
