/// The inside of the SGML parser, for its two source files: sgml.cpp takes the input, text and references,
/// and sgml_tags.cpp what stands between '<' and '>'.
#pragma once

#include "WWW/html_dtd.h"
#include "WWW/sgml.h"
#include "base/once_alert.h"

#include <array>
#include <string>
#include <vector>

class SGMLParser : public HTStream {
public:
    enum class State {
        Text,
        LiteralEndTag, ///< After '<' in a literal element.
        TagName,
        BetweenAttributes,
        AttributeName,
        AfterAttributeName,
        BeforeValue,
        UnquotedValue,
        Reference, ///< After '&'.
        EntityName,
        NumberReference, ///< After "&#".
        DecimalNumber,
        HexadecimalNumber,
        Declaration, ///< After "<!".
        Comment,
        DocumentType,
        SingleQuotedValue,
        DoubleQuotedValue,
        BeforeOptionText,
        OptionTextAfterBlank,
        OptionText,
        EndTagName,
        SkippedTag,
        Count,
    };

    SGMLParser(const SGML_dtd& grammar, StructuredPtr output);

    void take(char c);
    void take(std::string_view bytes);

    /// Ends the open elements and gives up the target.
    StructuredPtr finish();

private:
    static constexpr int noAttribute = -1;

    size_t takeRun(std::string_view bytes);
    std::optional<char> decodeUtf8(char c);
    bool keepsDocumentCode() const;
    void dispatch(char c);
    void passAsText(std::string_view opening);
    /// Passes what was taken for a tag inside SCRIPT as text, and the character that ended it.
    void passScriptText(std::string_view opening, char c);

    void inText(char c);
    void inReference(char c);
    void inEntityName(char c);
    void inNumberReference(char c);
    void inNumber(char c);
    void endReference(char c);

    void inLiteralEndTag(char c);
    void inTagName(char c);
    void skipTag(char c);
    void beforeAttribute(char c);
    void inAttributeName(char c);
    void beforeValue(char c);
    void inValue(char c);
    void inOptionText(char c);
    void inEndTagName(char c);
    void inDeclaration(char c);
    void inComment(char c);
    void inDocumentType(char c);

    bool inFormTag() const;
    bool inAddress() const;
    bool inControlValue() const;
    void beginTag(const HTTag& found);
    void selectAttribute(int index);
    void storeValue();
    void endStartTag();
    void startElement();
    void endElement(const HTTag& ended);
    void endInnermost();

    /// Changes the state and starts collecting anew.
    void enter(State next)
    {
        state = next;
        collected.clear();
    }
    int numberOf(const HTTag& element) const { return static_cast<int>(&element - dtd.tags.data()); }
    bool innermostIs(int element) const { return !open.empty() && numberOf(*open.back()) == element; }

    const SGML_dtd& dtd;
    StructuredPtr target;
    State state = State::Text;
    std::string collected;
    std::vector<const HTTag*> open; ///< Innermost last.

    const HTTag* tag = nullptr;
    int attribute = noAttribute;
    std::array<bool, HTStructured::maxAttributes> present{};
    std::array<const char*, HTStructured::maxAttributes> value{};
    std::array<std::string, HTStructured::maxAttributes> valueStore; ///< Reused from tag to tag.

    int codePoint = 0; ///< Of the UTF-8 character that is being put together.
    int dashes = 0;    ///< In a row, in a comment; counted up to two.
    bool inSubset = false;
    bool hadCR = false;
    OnceAlert unmatchedQuotes{"Unmatched quotes in anchor URL!"};
};
