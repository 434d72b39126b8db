#include "WWW/sgml_parser.h"
#include "base/text.h"

#include <algorithm>

namespace {

/// Far more than the HTML stream follows, which has reported the nesting long before.
constexpr size_t maxOpenElements = 1024;

/// Compares a name of the DTD with one as a page spells it.
int compareName(std::string_view known, std::string_view name)
{
    const size_t common = std::min(known.size(), name.size());
    for (size_t i = 0; i < common; ++i)
        if (const int order = known[i] - toUpper(name[i]))
            return order;
    return static_cast<int>(known.size() - name.size());
}

template <class Item, class NameOf>
const Item* findByName(std::span<const Item> items, std::string_view name, NameOf nameOf)
{
    while (!items.empty()) {
        const size_t middle = items.size() / 2;
        const int order = compareName(nameOf(items[middle]), name);
        if (order == 0)
            return &items[middle];
        items = order > 0 ? items.first(middle) : items.subspan(middle + 1);
    }
    return nullptr;
}

} // namespace

const HTTag* SGML_find_tag(const SGML_dtd& dtd, std::string_view name)
{
    return findByName(dtd.tags, name, [](const HTTag& tag) { return tag.name; });
}

void SGMLParser::inLiteralEndTag(char c)
{
    const std::string_view name = open.back()->name;
    const size_t position = collected.size();
    collected += c;
    if (position > name.size() && c == '>') {
        endInnermost();
        enter(State::Text);
    } else if (position > name.size() || toUpper(c) != (position == 0 ? '/' : name[position - 1])) {
        passAsText("<");
    }
}

void SGMLParser::inTagName(char c)
{
    if (isAlphanumeric(c)) {
        collected += c;
        return;
    }
    if (collected.empty() && c == '/')
        return enter(State::EndTagName);
    if (collected.empty() && c == '!') {
        collected += c;
        state = State::Declaration;
        return;
    }

    const HTTag* found = SGML_find_tag(dtd, collected);
    const bool inScript = innermostIs(HTML_SCRIPT);
    if (inScript && !(found && numberOf(*found) == HTML_SCRIPT))
        // A comparison, or markup that the script builds in a string: either way the script's own text.
        return passScriptText("<", c);
    if (!found || inScript)
        return skipTag(c);

    beginTag(*found);
    if (c == '>')
        endStartTag();
}

void SGMLParser::passScriptText(std::string_view opening, char c)
{
    passAsText(opening);
    if (c == '<')
        enter(State::TagName);
    else
        target->put(c);
}

void SGMLParser::skipTag(char c)
{
    enter(c == '>' ? State::Text : State::SkippedTag);
}

void SGMLParser::beginTag(const HTTag& found)
{
    tag = &found;
    attribute = noAttribute;
    present = {};
    value = {};
    enter(State::BetweenAttributes);
}

void SGMLParser::beforeAttribute(char c)
{
    if (c == '>') {
        endStartTag();
    } else if (c == '=' && state == State::AfterAttributeName) {
        enter(State::BeforeValue);
    } else if (!isBlank(c)) {
        enter(State::AttributeName);
        collected += c;
    }
}

void SGMLParser::inAttributeName(char c)
{
    if (!isBlank(c) && c != '=' && c != '>') {
        collected += c;
        return;
    }
    if (const std::string_view* found = findByName(tag->attributes, collected, std::identity()))
        selectAttribute(static_cast<int>(found - tag->attributes.data()));
    else
        attribute = noAttribute;
    enter(State::AfterAttributeName);
    beforeAttribute(c);
}

void SGMLParser::selectAttribute(int index)
{
    attribute = index;
    present[index] = true;
    value[index] = nullptr;
}

void SGMLParser::beforeValue(char c)
{
    if (c == '>') {
        endStartTag();
    } else if (c == '"') {
        enter(State::DoubleQuotedValue);
    } else if (c == '\'') {
        enter(State::SingleQuotedValue);
    } else if (!isBlank(c)) {
        enter(State::UnquotedValue);
        collected += c;
    }
}

void SGMLParser::inValue(char c)
{
    const bool unquoted = state == State::UnquotedValue;
    const char quote = state == State::DoubleQuotedValue ? '"' : '\'';
    // A forgotten quote must not swallow the page, but a form's values must reach the server whole.
    const bool endsTag = c == '>' && (unquoted || (quote == '"' && !inFormTag()));

    if (endsTag) {
        storeValue();
        if (!unquoted)
            unmatchedQuotes.raise();
        endStartTag();
    } else if (unquoted ? isBlank(c) : c == quote) {
        storeValue();
        enter(State::BetweenAttributes);
    } else if (collected.size() <= maxFormValue) {
        collected += c;
    }
}

bool SGMLParser::inFormTag() const
{
    const int element = numberOf(*tag);
    return element == HTML_INPUT || element == HTML_OPTION || element == HTML_SELECT ||
           element == HTML_TEXTAREA;
}

/// The name of a place counts, because it must match the end of an address.
bool SGMLParser::inAddress() const
{
    if (attribute == noAttribute)
        return false;
    const std::string_view name = tag->attributes[attribute];
    return name == "HREF" || name == "SRC" || name == "ACTION" ||
           (name == "NAME" && numberOf(*tag) == HTML_A);
}

/// Hidden fields of many kilobytes are common, so a control's VALUE may be longer than anything else.
bool SGMLParser::inControlValue() const
{
    if (state != State::UnquotedValue && state != State::SingleQuotedValue &&
        state != State::DoubleQuotedValue)
        return false;
    return attribute != noAttribute && tag->attributes[attribute] == "VALUE";
}

void SGMLParser::storeValue()
{
    if (attribute != noAttribute) {
        valueStore[attribute] = collected;
        value[attribute] = valueStore[attribute].c_str();
    }
    attribute = noAttribute;
}

void SGMLParser::endStartTag()
{
    const char* label = value[HTML_OPTION_LABEL];
    if (numberOf(*tag) == HTML_OPTION && (!label || !*label))
        enter(State::BeforeOptionText);
    else
        startElement();
}

/// An option's text reaches the target as its LABEL, with each run of blanks folded to one.
void SGMLParser::inOptionText(char c)
{
    if (c == '<') {
        if (state == State::OptionTextAfterBlank)
            collected.pop_back();
        if (state != State::BeforeOptionText) {
            selectAttribute(HTML_OPTION_LABEL);
            storeValue();
        }
        startElement();
        inText(c);
    } else if (!isBlank(c)) {
        collected += c;
        state = State::OptionText;
    } else if (state == State::OptionText) {
        collected += ' ';
        state = State::OptionTextAfterBlank;
    }
}

void SGMLParser::inEndTagName(char c)
{
    if (isAlphanumeric(c)) {
        collected += c;
        return;
    }
    if (innermostIs(HTML_SCRIPT) && !equalsIgnoringCase(collected, open.back()->name))
        // Only the script's own end ends it; "</div>" in one of its strings is its text.
        return passScriptText("</", c);
    if (collected.empty()) {
        if (!open.empty())
            endInnermost();
    } else if (const HTTag* found = SGML_find_tag(dtd, collected)) {
        if (numberOf(*found) == HTML_P || numberOf(*found) == HTML_MAP) {
            // These have no content here, but their end breaks the text just as their start does.
            beginTag(*found);
            startElement();
        } else if (found->content != SGMLContent::Empty) {
            endElement(*found);
        }
    }
    skipTag(c);
}

void SGMLParser::inDeclaration(char c)
{
    if (c == '>')
        return enter(State::Text);
    if (c == '-' && collected == "!-") {
        dashes = 0;
        return enter(State::Comment);
    }
    if (isBlank(c) && equalsIgnoringCase(collected, "!DOCTYPE")) {
        inSubset = false;
        state = State::DocumentType;
    }
    collected += c;
}

void SGMLParser::inComment(char c)
{
    constexpr int closingDashes = 2;
    if (c == '>' && dashes == closingDashes)
        enter(State::Text);
    dashes = c == '-' ? std::min(dashes + 1, closingDashes) : 0;
}

void SGMLParser::inDocumentType(char c)
{
    if (c == '>' && !inSubset)
        return enter(State::Text);
    inSubset = inSubset ? c != ']' : c == '[' && isBlank(collected.back());
    collected += c;
}

void SGMLParser::startElement()
{
    const bool hasContent = tag->content != SGMLContent::Empty;
    // The newcomer takes the innermost place, so that starts and ends stay balanced.
    if (hasContent && open.size() == maxOpenElements)
        endInnermost();
    target->start(numberOf(*tag), present.data(), value.data());
    if (hasContent)
        open.push_back(tag);
    enter(State::Text);
}

/// Ends what is open inside the element too. An end tag that matches nothing spares only the outermost.
void SGMLParser::endElement(const HTTag& ended)
{
    while (open.size() > 1 && open.back() != &ended)
        endInnermost();
    if (!open.empty() && open.back() == &ended)
        endInnermost();
}

void SGMLParser::endInnermost()
{
    const HTTag* ended = open.back();
    open.pop_back();
    target->end(numberOf(*ended));
}
