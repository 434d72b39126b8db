#include "WWW/html_dtd.h"

#include "WWW/sgml.h"

namespace {

using enum SGMLContent;

constexpr std::string_view anchorAttributes[] = {"HREF", "NAME", "REL", "REV", "TITLE", "TYPE", "URN"};
constexpr std::string_view areaAttributes[] = {"ALT", "HREF"};
constexpr std::string_view baseAttributes[] = {"HREF", "TARGET"};
constexpr std::string_view imageAttributes[] = {"ALIGN", "ALT", "ISMAP", "SRC"};
constexpr std::string_view listAttributes[] = {"COMPACT"};
constexpr std::string_view blockAttributes[] = {"ALIGN"};
constexpr std::string_view formAttributes[] = {"ACTION", "ENCTYPE", "METHOD"};
constexpr std::string_view frameAttributes[] = {"NAME", "SRC"};
constexpr std::string_view inputAttributes[] = {"ALT",  "CHECKED", "MAXLENGTH", "NAME",
                                                "SIZE", "SRC",     "TYPE",      "VALUE"};
constexpr std::string_view indexAttributes[] = {"ACTION"};
constexpr std::string_view metaAttributes[] = {"CHARSET", "CONTENT", "HTTP-EQUIV", "NAME"};
constexpr std::string_view optionAttributes[] = {"LABEL", "SELECTED", "VALUE"};
constexpr std::string_view selectAttributes[] = {"MULTIPLE", "NAME", "SIZE"};
constexpr std::string_view textAreaAttributes[] = {"COLS", "NAME", "ROWS"};

constexpr HTTag tags[] = {
    {"A", anchorAttributes, Mixed},
    {"ADDRESS", {}, Mixed},
    {"APPLET", {}, Mixed},
    {"AREA", areaAttributes, Empty},
    {"B", {}, Mixed},
    {"BASE", baseAttributes, Empty},
    {"BGSOUND", imageAttributes, Empty},
    {"BLOCKQUOTE", {}, Mixed},
    {"BODY", {}, Mixed},
    {"BR", {}, Empty},
    {"CENTER", {}, Mixed},
    {"CITE", {}, Mixed},
    {"CODE", {}, Mixed},
    {"COMMENT", {}, Mixed},
    {"DD", {}, Empty},
    {"DFN", {}, Mixed},
    {"DIR", listAttributes, Mixed},
    {"DIV", blockAttributes, Mixed},
    {"DL", listAttributes, Mixed},
    {"DLC", listAttributes, Mixed},
    {"DT", {}, Empty},
    {"EM", {}, Mixed},
    {"EMBED", imageAttributes, Empty},
    {"FORM", formAttributes, Mixed},
    {"FRAME", frameAttributes, Empty},
    {"H1", {}, Mixed},
    {"H2", {}, Mixed},
    {"H3", {}, Mixed},
    {"H4", {}, Mixed},
    {"H5", {}, Mixed},
    {"H6", {}, Mixed},
    {"HEAD", {}, Mixed},
    {"HR", {}, Empty},
    {"HTML", {}, Mixed},
    {"I", {}, Mixed},
    {"IFRAME", frameAttributes, Empty},
    {"ILAYER", frameAttributes, Empty},
    {"IMAGE", imageAttributes, Empty},
    {"IMG", imageAttributes, Empty},
    {"INPUT", inputAttributes, Empty},
    {"ISINDEX", indexAttributes, Empty},
    {"KBD", {}, Mixed},
    {"LAYER", frameAttributes, Empty},
    {"LI", listAttributes, Empty},
    {"LINK", anchorAttributes, Empty},
    {"LISTING", {}, Literal},
    {"MAP", {}, Empty},
    {"MENU", listAttributes, Mixed},
    {"META", metaAttributes, Empty},
    {"OL", listAttributes, Mixed},
    {"OPTION", optionAttributes, Empty},
    {"P", blockAttributes, Empty},
    {"PLAINTEXT", {}, Literal},
    {"PRE", {}, Mixed},
    {"SAMP", {}, Mixed},
    {"SCRIPT", {}, Mixed},
    {"SELECT", selectAttributes, Mixed},
    {"STRONG", {}, Mixed},
    {"STYLE", {}, Mixed},
    {"TD", {}, Empty},
    {"TEXTAREA", textAreaAttributes, Literal},
    {"TH", {}, Empty},
    {"TITLE", {}, CharacterData},
    {"TR", {}, Empty},
    {"TT", {}, Mixed},
    {"U", {}, Mixed},
    {"UL", listAttributes, Mixed},
    {"VAR", {}, Mixed},
    {"XMP", {}, Literal},
};
static_assert(std::size(tags) == HTML_ELEMENTS);

constexpr SGMLEntity entities[] = {
    {"AElig", 0xC6},   {"Aacute", 0xC1},   {"Acirc", 0xC2},   {"Agrave", 0xC0},   {"Aring", 0xC5},
    {"Atilde", 0xC3},  {"Auml", 0xC4},     {"Ccedil", 0xC7},  {"ETH", 0xD0},      {"Eacute", 0xC9},
    {"Ecirc", 0xCA},   {"Egrave", 0xC8},   {"Euml", 0xCB},    {"Iacute", 0xCD},   {"Icirc", 0xCE},
    {"Igrave", 0xCC},  {"Iuml", 0xCF},     {"Ntilde", 0xD1},  {"Oacute", 0xD3},   {"Ocirc", 0xD4},
    {"Ograve", 0xD2},  {"Oslash", 0xD8},   {"Otilde", 0xD5},  {"Ouml", 0xD6},     {"THORN", 0xDE},
    {"Uacute", 0xDA},  {"Ucirc", 0xDB},    {"Ugrave", 0xD9},  {"Uuml", 0xDC},     {"Yacute", 0xDD},
    {"aacute", 0xE1},  {"acirc", 0xE2},    {"acute", 0xB4},   {"aelig", 0xE6},    {"agrave", 0xE0},
    {"amp", 0x26},     {"aring", 0xE5},    {"atilde", 0xE3},  {"auml", 0xE4},     {"brvbar", 0xA6},
    {"bull", 0x2022},  {"ccedil", 0xE7},   {"cedil", 0xB8},   {"cent", 0xA2},     {"copy", 0xA9},
    {"curren", 0xA4},  {"deg", 0xB0},      {"divide", 0xF7},  {"eacute", 0xE9},   {"ecirc", 0xEA},
    {"egrave", 0xE8},  {"emdash", 0x2014}, {"emsp", 0x2003},  {"endash", 0x2013}, {"ensp", 0x2002},
    {"eth", 0xF0},     {"euml", 0xEB},     {"frac12", 0xBD},  {"frac14", 0xBC},   {"frac34", 0xBE},
    {"gt", 0x3E},      {"hellip", 0x2026}, {"iacute", 0xED},  {"icirc", 0xEE},    {"iexcl", 0xA1},
    {"igrave", 0xEC},  {"iquest", 0xBF},   {"iuml", 0xEF},    {"laquo", 0xAB},    {"ldquo", 0x201C},
    {"lsquo", 0x2018}, {"lt", 0x3C},       {"macr", 0xAF},    {"mdash", 0x2014},  {"micro", 0xB5},
    {"middot", 0xB7},  {"nbsp", 0xA0},     {"ndash", 0x2013}, {"not", 0xAC},      {"ntilde", 0xF1},
    {"oacute", 0xF3},  {"ocirc", 0xF4},    {"ograve", 0xF2},  {"ordf", 0xAA},     {"ordm", 0xBA},
    {"oslash", 0xF8},  {"otilde", 0xF5},   {"ouml", 0xF6},    {"para", 0xB6},     {"plusmn", 0xB1},
    {"pound", 0xA3},   {"quot", 0x22},     {"raquo", 0xBB},   {"rdquo", 0x201D},  {"reg", 0xAE},
    {"rsquo", 0x2019}, {"sect", 0xA7},     {"shy", 0xAD},     {"sup1", 0xB9},     {"sup2", 0xB2},
    {"sup3", 0xB3},    {"szlig", 0xDF},    {"thorn", 0xFE},   {"times", 0xD7},    {"trade", 0x2122},
    {"uacute", 0xFA},  {"ucirc", 0xFB},    {"ugrave", 0xF9},  {"uml", 0xA8},      {"uuml", 0xFC},
    {"yacute", 0xFD},  {"yen", 0xA5},      {"yuml", 0xFF},
};

} // namespace

constinit const SGML_dtd HTML_dtd = {tags, entities};
