/*
 * Turns a page's bytes into calls on a structured target, with one state for each kind of place in
 * the markup. take(bytes) handles runs of ordinary characters at once and gives the others to
 * take(char), which decodes UTF-8, unifies line ends and calls the handler of the current state
 * through dispatch(). Names, numbers and values gather in collected until a character ends them.
 * HTUtf8Mode is a global that also counts the continuation bytes still due.
 */
#include "WWW/hooks.h"
#include "WWW/mime.h"
#include "WWW/sgml_parser.h"
#include "base/fatal.h"
#include "base/text.h"

#include <algorithm>
#include <charconv>

namespace {

using State = SGMLParser::State;

/// What runs longer than this is taken for text that only looked like markup.
constexpr size_t maxCollected = 4089;
constexpr size_t maxReferenceDigits = 4;
constexpr int endOfFileMark = 26;
constexpr int hexadecimal = 16;
constexpr int decimal = 10;

/// Whether the state treats the character like most others, and stays what it is.
constexpr bool continuesRun(State state, char c)
{
    // take(char) must see these: a CR becomes a line feed there, and a byte beyond ASCII may begin
    // a UTF-8 character.
    if (c == '\r' || !isAscii(c))
        return false;
    // A character that answers true here may bypass its state's handler, so each case must leave
    // out what that handler acts upon.
    switch (state) {
    case State::Text:
        return c != '<' && c != '&';
    case State::TagName:
    case State::EndTagName:
    case State::EntityName:
        return isAlphanumeric(c);
    case State::AttributeName:
        return !isBlank(c) && c != '=' && c != '>';
    case State::UnquotedValue:
        return !isBlank(c) && c != '>';
    case State::SingleQuotedValue:
        return c != '\'';
    case State::DoubleQuotedValue:
        return c != '"' && c != '>';
    case State::Comment:
        return c != '-' && c != '>';
    case State::SkippedTag:
        return c != '>';
    default:
        return false;
    }
}

/// The same as a table: for each character, one bit for each state.
constexpr auto runStates = [] {
    // One bit for each state limits the states to 32.
    std::array<uint32_t, 256> table{};
    for (size_t c = 0; c < table.size(); ++c)
        for (int state = 0; state < static_cast<int>(State::Count); ++state)
            table[c] |= uint32_t{continuesRun(static_cast<State>(state), static_cast<char>(c))} << state;
    return table;
}();

std::optional<char> localCharacter(int code)
{
    const int local = code > UINT8_MAX ? unicode_to_local(code) : code;
    if (local == 0 || local == endOfFileMark)
        return std::nullopt;
    return static_cast<char>(local);
}

void SGML_free(SGMLParser* parser)
{
    // The returned target is dropped here, whereas SGML_abort passes it on with the error. Both
    // close the open elements first.
    parser->finish();
    delete parser;
}

void SGML_abort(SGMLParser* parser, int error)
{
    abortStream(parser->finish(), error);
    delete parser;
}

void SGML_character(SGMLParser* parser, char c)
{
    parser->take(c);
}

void SGML_write(SGMLParser* parser, std::string_view bytes)
{
    parser->take(bytes);
}

constexpr auto SGML_string = putStringByWrite;

constexpr HTStreamClass SGMLParserClass = {
    "SGMLParser", slot<SGML_free>, slot<SGML_abort>, slot<SGML_character>, SGML_string, slot<SGML_write>,
};

} // namespace

StreamPtr SGML_new(const SGML_dtd& dtd, StructuredPtr target)
{
    if (!target)
        breakout("SGML_character", Fatal::ParserOverflow);
    return StreamPtr(new SGMLParser(dtd, std::move(target)));
}

std::optional<int> SGML_find_entity(const SGML_dtd& dtd, std::string_view name)
{
    // The binary search needs the entities sorted by name. The index it gives is what putEntity
    // takes.
    const auto found = std::ranges::lower_bound(dtd.entities, name, {}, &SGMLEntity::name);
    if (found == dtd.entities.end() || found->name != name)
        return std::nullopt;
    return static_cast<int>(found - dtd.entities.begin());
}

std::optional<char> SGML_numberedCharacter(std::string_view digits, int base)
{
    // Stays 0 when there are no digits or too many, and 0 is no character. "41" in base 16 gives
    // 65, an 'A'.
    int code = 0;
    if (digits.size() <= maxReferenceDigits)
        std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
    return localCharacter(code);
}

SGMLParser::SGMLParser(const SGML_dtd& grammar, StructuredPtr output)
    : HTStream{&SGMLParserClass}, dtd(grammar), target(std::move(output))
{
}

StructuredPtr SGMLParser::finish()
{
    // Relies on endInnermost() shortening open. Afterwards the target is moved away, so the parser
    // may only be deleted.
    while (!open.empty())
        endInnermost();
    return std::move(target);
}

void SGMLParser::take(std::string_view bytes)
{
    while (!bytes.empty()) {
        bytes.remove_prefix(takeRun(bytes));
        if (bytes.empty())
            break;
        // Consumes one byte in each round, so the loop advances even when takeRun() gives 0.
        take(bytes.front());
        bytes.remove_prefix(1);
    }
}

/// Does for a run of ordinary characters at once what take() would do for each, and gives its length.
size_t SGMLParser::takeRun(std::string_view bytes)
{
    // take(char) has to decide in these cases: about an LF after a CR, a byte within a UTF-8
    // character, or a collection that is too long.
    if (hadCR || HTUtf8Mode > Utf8Mode::AtCharacter || collected.size() > maxCollected)
        return 0;

    const bool collects = state != State::Text && state != State::Comment && state != State::SkippedTag;
    // Stops one past the bound: with 4080 characters collected at most 10 more are taken, and at
    // 4090 the next take(char) notices the excess.
    const size_t limit =
        collects ? std::min(bytes.size(), maxCollected + 1 - collected.size()) : bytes.size();
    const uint32_t stateBit = uint32_t{1} << static_cast<int>(state);
    size_t length = 0;
    while (length < limit && (runStates[static_cast<uint8_t>(bytes[length])] & stateBit))
        ++length;
    if (length == 0)
        return 0;

    if (collects)
        collected.append(bytes.data(), length);
    else if (state == State::Text)
        target->write(bytes.substr(0, length));
    else
        dashes = 0;
    return length;
}

void SGMLParser::take(char c)
{
    if (HTUtf8Mode > Utf8Mode::AtCharacter ||
        (HTUtf8Mode == Utf8Mode::AtCharacter && !isAscii(c) && !keepsDocumentCode())) {
        const std::optional<char> decoded = decodeUtf8(c);
        if (!decoded)
            return;
        c = *decoded;
    }

    // The flag covers just the one character after a CR: CR LF gives one line feed, CR CR gives
    // two.
    if (std::exchange(hadCR, c == '\r') && c == '\n')
        return;

    // The markup is given up only when a further character comes, which is then handled as text. A
    // value for which inControlValue() holds has no such bound.
    if (collected.size() > maxCollected && !inControlValue())
        passAsText("?");
    dispatch(hadCR ? '\n' : c);
}

/// None while a character is incomplete. Only what the screen could show is decoded: up to U+3FFF.
std::optional<char> SGMLParser::decodeUtf8(char c)
{
    // Leads C2 to DF begin two bytes, E0 to E3 three. One mask serves both, as its top bit is 0 in
    // E0 to E3.
    constexpr uint8_t firstLead = 0xC2, firstLeadOfThree = 0xE0, lastLead = 0xE3, leadMask = 0x1F;
    const auto byte = static_cast<uint8_t>(c);

    if (HTUtf8Mode == Utf8Mode::AtCharacter) {
        if (byte < firstLead || byte > lastLead)
            return c;
        codePoint = byte & leadMask;
        HTUtf8Mode = byte < firstLeadOfThree ? Utf8Mode::OneToCome : Utf8Mode::TwoToCome;
        return std::nullopt;
    }
    // An incomplete sequence is dropped, and the byte that broke it off is passed on undecoded.
    if (!isUtf8Continuation(c)) {
        HTUtf8Mode = Utf8Mode::AtCharacter;
        return c;
    }
    // For C3 A9 the lead leaves 3; shifted by 6 and joined with hexadecimal 29 it gives E9. For E2
    // 82 AC two rounds give 20AC.
    codePoint = codePoint << 6 | (byte & 0x3F);
    // Counts down from TwoToCome over OneToCome to AtCharacter, so these values must stay
    // consecutive.
    if (--HTUtf8Mode != Utf8Mode::AtCharacter)
        return std::nullopt;
    // Without a local equivalent the last byte stands in for the character.
    return localCharacter(codePoint).value_or(c);
}

bool SGMLParser::keepsDocumentCode() const
{
    // In these places UTF-8 bytes pass undecoded: text directly within TEXTAREA, certain attribute
    // values and the text of options.
    switch (state) {
    case State::Text:
    case State::LiteralEndTag:
        return innermostIs(HTML_TEXTAREA);
    case State::BeforeValue:
    case State::UnquotedValue:
    case State::SingleQuotedValue:
    case State::DoubleQuotedValue:
        return inFormTag() || inAddress();
    case State::BeforeOptionText:
    case State::OptionTextAfterBlank:
    case State::OptionText:
        return true;
    default:
        return false;
    }
}

void SGMLParser::dispatch(char c)
{
    switch (state) {
    case State::Text:
        return inText(c);
    case State::LiteralEndTag:
        return inLiteralEndTag(c);
    case State::TagName:
        return inTagName(c);
    case State::BetweenAttributes:
    case State::AfterAttributeName:
        return beforeAttribute(c);
    case State::AttributeName:
        return inAttributeName(c);
    case State::BeforeValue:
        return beforeValue(c);
    case State::UnquotedValue:
    case State::SingleQuotedValue:
    case State::DoubleQuotedValue:
        return inValue(c);
    case State::Reference:
        return inReference(c);
    case State::EntityName:
        return inEntityName(c);
    case State::NumberReference:
        return inNumberReference(c);
    case State::DecimalNumber:
    case State::HexadecimalNumber:
        return inNumber(c);
    case State::Declaration:
        return inDeclaration(c);
    case State::Comment:
        return inComment(c);
    case State::DocumentType:
        return inDocumentType(c);
    case State::BeforeOptionText:
    case State::OptionTextAfterBlank:
    case State::OptionText:
        return inOptionText(c);
    case State::EndTagName:
        return inEndTagName(c);
    case State::SkippedTag:
    case State::Count:
        return skipTag(c);
    }
}

/// Gives up on what was taken for markup.
void SGMLParser::passAsText(std::string_view opening)
{
    target->write(opening);
    target->write(collected);
    enter(State::Text);
}

void SGMLParser::inText(char c)
{
    // Outside all elements text counts as mixed. The comparison with ReplaceableCharacterData
    // below relies on the order of SGMLContent.
    const SGMLContent content = open.empty() ? SGMLContent::Mixed : open.back()->content;
    if (c == '<')
        enter(content == SGMLContent::Literal ? State::LiteralEndTag : State::TagName);
    else if (c == '&' && content >= SGMLContent::ReplaceableCharacterData)
        enter(State::Reference);
    else
        target->put(c);
}

void SGMLParser::inReference(char c)
{
    if (c == '#')
        return enter(State::NumberReference);
    enter(State::EntityName);
    inEntityName(c);
}

void SGMLParser::inEntityName(char c)
{
    if (isAlphanumeric(c)) {
        collected += c;
    } else if (const std::optional<int> entity = SGML_find_entity(dtd, collected)) {
        target->putEntity(*entity);
        endReference(c);
    } else {
        // The character that ended the unknown name goes through inText, so that a '<' right
        // behind it can still begin a tag.
        passAsText("&");
        inText(c);
    }
}

void SGMLParser::inNumberReference(char c)
{
    if (toLower(c) == 'x')
        return enter(State::HexadecimalNumber);
    enter(State::DecimalNumber);
    inNumber(c);
}

void SGMLParser::inNumber(char c)
{
    const bool isHex = state == State::HexadecimalNumber;
    if (isHex ? isHexDigit(c) : isDigit(c)) {
        collected += c;
    } else if (const std::optional<char> found =
                   SGML_numberedCharacter(collected, isHex ? hexadecimal : decimal)) {
        target->put(*found);
        endReference(c);
    } else {
        passAsText(isHex ? "&#x" : "&#");
        inText(c);
    }
}

void SGMLParser::endReference(char c)
{
    // The state is set first, because inText may choose another one, for a '<' say, and that
    // choice must last.
    enter(State::Text);
    if (outlastsReference(c))
        inText(c);
}
