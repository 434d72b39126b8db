/*
 * Turns the lines of the configuration file and the command line's switches into settings. The
 * file is read in pieces, from which ConfigReader builds lines; a line's key or a switch's letter
 * selects a setter from a table, and the setter interprets the text behind it. Both tables share
 * the setters, so a text means the same in either place. A switch that names the program directory
 * must be applied before readConfig, which searches for one only while none is set.
 */
#include "app/config.h"

#include "base/messages.h"
#include "base/settings.h"
#include "base/text.h"
#include "platform/directories.h"
#include "platform/files.h"
#include "platform/process.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

namespace {

constexpr const char* fileName = "QUORVEL.CFG";
constexpr size_t maxLineLength = 255;
constexpr size_t readSize = 4096;

/// The text behind a key or a switch, with the ways to store it.
struct Value {
    std::string_view text;
    StartOptions& start;

    /// Stores what the text means, if it is one of the words.
    template <class T>
    void choose(T& setting, std::initializer_list<std::pair<std::string_view, T>> words) const
    {
        for (const auto& [word, meaning] : words)
            if (equalsIgnoringCase(text, word))
                setting = meaning;
    }

    /// With base 0 the number's prefix tells its base. One that is too large gives the largest that fits.
    template <class T>
    T number(int base = 0) const
    {
        // The digit test keeps out signs, which strtoull would accept: "-1" gives 0 here, not a
        // huge number. With base 0, "0x10" gives 16 and "010" gives 8.
        const auto number = isDigit(first()) ? std::strtoull(std::string(text).c_str(), nullptr, base) : 0;
        return static_cast<T>(std::min<unsigned long long>(number, std::numeric_limits<T>::max()));
    }

    template <class T>
    void storeUnlessZero(T& setting, int base = 0) const
    {
        // Text that is no number also gives 0, so it leaves the setting alone, just as a written 0
        // does.
        if (const T found = number<T>(base))
            setting = found;
    }

    char first() const { return text.empty() ? '\0' : text.front(); }
};

using Setter = void (*)(const Value&);

template <auto& setting>
void copy(const Value& value)
{
    setting = value.text;
}

/// Either form names the directory: the cookie files' names are its text followed by theirs.
void setCookieDirectory(const Value& value)
{
    cookiedir = value.text;
    // An empty name gets no slash, because ConfigReader::finish recognizes a missing directory by
    // it.
    if (!cookiedir->empty() && !cookiedir->ends_with('/'))
        *cookiedir += '/';
}

template <int& setting>
void yesOrNo(const Value& value)
{
    value.choose(setting, {{"YES", 1}, {"NO", 0}});
}

template <int& setting>
void offByNo(const Value& value)
{
    // "YES" changes nothing here; the setting keeps the value it had.
    value.choose(setting, {{"NO", 0}});
}

template <auto& setting>
void numberUnlessZero(const Value& value)
{
    value.storeUnlessZero(setting);
}

template <int& setting, int auditBit>
void httpMode(const Value& value)
{
    value.choose(
        setting,
        {{"ON", Mode::Enabled | Mode::On}, {"AUDIT", Mode::Enabled | auditBit}, {"ENABLE", Mode::Enabled}});
}

void setTextMode(const Value& value)
{
    value.choose(value.start.textMode, {{"low", TextMode::Low}, {"high", TextMode::High}});
}

void setLoadHome(const Value& value)
{
    value.choose(value.start.loadHome, {{"ON", true}, {"OFF", false}});
}

void setLoaded(const Value& value)
{
    // A fixed base keeps a leading zero from meaning octal: "010" is 10, not 8.
    constexpr int decimal = 10;
    value.storeUnlessZero(loaded, decimal);
}

void setDebugging(const Value& value)
{
    value.choose(debugen, {{"ON", 1}});
}

/// The digits 0 to 3 give their own values.
void setContrast(const Value& value)
{
    // '0' to '3' are 0x30 to 0x33, so the two lowest bits are the digit. Other characters are
    // folded into the same range: '5' gives 1.
    constexpr int schemeBits = 0x03;
    contrast = value.first() & schemeBits;
}

void setHistoryMode(const Value& value)
{
    constexpr int always = 0xF;
    value.choose(histmode, {{"ON", always}, {"AUTO", Mode::Active}});
}

void setMailHost(const Value& value)
{
    constexpr int highestPort = 65534;
    const std::string_view digits = afterLast(value.text, ':');
    const bool hasNumber = contains(value.text, ":") && std::all_of(digits.begin(), digits.end(), isDigit);
    const int64_t port = hasNumber ? leadingNumber(digits) : 0;

    smtphost = value.text;
    // "mail:2525" gives the host "mail" and the port 2525. If what follows the last colon is no
    // number from 1 to 65534, the whole text stays the host and smtpport keeps its value.
    if (port >= 1 && port <= highestPort) {
        smtphost = beforeLast(value.text, ':');
        smtpport = static_cast<int>(port);
    }
}

/// Not 0 for "YES"; 0 for "NO", but also for "ON" and "OFF".
void setMouse(const Value& value)
{
    // 'Y' is 0x59, and 0x59 + 0x12 = 0x6B, of which the mask leaves 0x02. 'N' (0x4E) gives 0x60
    // and 'O' (0x4F) gives 0x61, and both leave 0. Lower case gives the same results.
    constexpr int tellingBits = 0x12;
    mouseMode = (value.first() + tellingBits) & tellingBits;
}

/// 0 for "NONE", odd for "STARTTLS", even for "TLS".
void setMailSecurity(const Value& value)
{
    // The mask makes lower case upper. Then 'N' ^ 'N' is 0, 'S' (0x53) gives 0x1D, which is odd,
    // and 'T' (0x54) gives 0x1A, which is even.
    constexpr int upperCaseMask = 0xDF;
    smtpsec = (value.first() & upperCaseMask) ^ 'N';
}

struct Key {
    std::string_view name;
    Setter set;
};

// A key matches every line that begins with it, so the longer of two that begin alike comes first.
constexpr Key keys[] = {
    {"tempdir", copy<tempdir>},
    {"textmode", setTextMode},
    {"printer", copy<printer>},
    {"loaded", setLoaded},
    {"home", copy<home>},
    {"loadhome", setLoadHome},
    {"debugen", setDebugging},
    {"showmetas", offByNo<showmetas>},
    {"shoswap", offByNo<shoswap>},
    {"hotlistfile", copy<hotlistfile>},
    {"errorhtml", copy<errorhtml>},
    {"mailaddr", copy<mailaddr>},
    {"networked", yesOrNo<networked>},
    {"smtphost", setMailHost},
    {"nntphost", copy<nntphost>},
    {"emspages", numberUnlessZero<emspages>},
    {"ems", yesOrNo<ems>},
    {"xmslength", numberUnlessZero<xmslength>},
    {"xmsstart", numberUnlessZero<xmsstart>},
    {"xms", yesOrNo<xms>},
    {"http_proxy", copy<http_proxy>},
    {"contrast", setContrast},
    {"ftp_proxy", copy<ftp_proxy>},
    {"swapmem", [](const Value& value) { swapmem = value.first(); }},
    {"b64usrid", copy<b64usrid>},
    {"b64passw", copy<b64passw>},
    {"mouse", setMouse},
    {"refmode", httpMode<refmode, Mode::RefererAudit>},
    {"fromname", copy<fromname>},
    {"cookiemode", httpMode<cookiemode, Mode::CookieAudit>},
    {"cookiedir", setCookieDirectory},
    {"histmode", setHistoryMode},
    {"dpmivisf", offByNo<dpmivisf>},
    {"dnldbufs", [](const Value& value) { dnldbufs = value.number<int>(); }},
    {"smtpsec", setMailSecurity},
};

struct Switch {
    // In upper case, since switchLetter converts what was typed before the comparison.
    char letter;
    Setter set;
};

constexpr Switch switches[] = {
    {'P', copy<progdir>},
    {'T', copy<tempdir>},
    {'S', copy<b64passw>},
    {'L', setLoaded},
    {'V', setTextMode},
    {'H', setLoadHome},
    {'N', yesOrNo<networked>},
    {'B', [](const Value&) { optB = true; }},
    {'U', [](const Value&) { optB = optU = true; }},
};

// With the line of the usage above it, this just fills the Messages window of an 80-column screen.
constexpr const char* switchLegend =
    "/Pdir  folder of QUORVEL.CFG  /Ln  pages to cache  /HON  /HOFF   home page\n"
    "/Tdir  temporary folder       /B   no messages     /NYES /NNO    network\n"
    "/Stext Base64 mail password   /U   fewer gadgets   /VLOW /VHIGH  screen lines\n";

const Switch* findSwitch(std::string_view argument)
{
    const auto found = std::ranges::find(switches, switchLetter(argument), &Switch::letter);
    return found == std::end(switches) ? nullptr : found;
}

std::string_view unquoted(std::string_view text)
{
    // Quotes let a value hold blanks, ';' and '#'. Without them it ends at the first of these, so
    // "a b" gives just "a".
    if (text.starts_with('"'))
        return beforeFirst(text.substr(1), '"');
    return {text.begin(), std::find_if(text.begin(), text.end(),
                                       [](char c) { return isBlank(c) || c == ';' || c == '#'; })};
}

/// Comments and indented lines need no test of their own: no key begins that way.
void applyLine(std::string_view line, StartOptions& options)
{
    const std::string_view value = withoutLeadingBlanks(afterFirst(line, '='));
    const auto key =
        std::ranges::find_if(keys, [&](const Key& k) { return startsWithIgnoringCase(line, k.name); });
    // A line with nothing behind its '=' changes nothing, but a pair of quotes with nothing
    // between them reaches the setter as an empty text.
    if (key != std::end(keys) && !value.empty())
        key->set({unquoted(value), options});
}

TextSetting findProgramDirectory()
{
    // A root directory already ends in a slash; the dot makes "/" into "/.", so that callers can
    // append a slash and a name without doubling it.
    TextSetting current = currentDirectory();
    if (current && current->ends_with('/'))
        *current += '.';
    for (const TextSetting& directory : {current, userConfigDirectory(), TextSetting(shippedDirectory())})
        if (directory && fileExists(*directory + '/' + fileName))
            return directory;
    // No directory has the file, so the current one serves, if it is known.
    return current;
}

} // namespace

void ConfigReader::feed(std::string_view bytes)
{
    // A piece may end in the middle of a line, so the unfinished part waits in `line` for the next
    // call. Characters beyond the 255th are dropped up to the line's end.
    for (char c : bytes) {
        if (c == '\n')
            endLine();
        else if (line.size() < maxLineLength)
            line += c;
    }
}

void ConfigReader::endLine()
{
    if (line.ends_with('\r'))
        line.pop_back();
    applyLine(beforeFirst(line, '\0'), options);
    // Only now, because the setters were given views into `line`.
    line.clear();
    ++lineCount;
}

int ConfigReader::finish()
{
    // The last line may lack its newline.
    if (!line.empty())
        endLine();
    // This waits for the end of the file because the directory may be given after the mode.
    if (!cookiedir || cookiedir->empty())
        cookiemode &= ~(Mode::Enabled | Mode::On);
    return lineCount;
}

void readConfig(StartOptions& options)
{
    if (!progdir)
        progdir = findProgramDirectory();
    const std::string path = progdir ? *progdir + '/' + fileName : fileName;

    ConfigReader reader(options);
    if (File file = File::openForReading(path)) {
        std::array<char, readSize> piece;
        // The end of the file and a failed read both stop the loop; the lines read until then stay
        // in force.
        for (long count; (count = file.read(piece)) > 0;)
            reader.feed({piece.data(), static_cast<size_t>(count)});
    }
    // finish() is called even when the file did not open, as it also settles the cookie mode. An
    // empty file gives the same message, since it has no lines either.
    if (reader.finish() == 0)
        capfprtf(stderr, Message::FileNotOpened, "configuration ", path);
}

bool isSwitch(std::string_view argument)
{
    if (!argument.starts_with('/'))
        return false;
    const std::string_view firstName = beforeFirst(argument.substr(1), '/');
    // An absolute path starts with a slash too. It is told from a switch by its first part: if
    // "/home" exists, "/home/page.htm" is no switch. A part longer than NAME_MAX cannot name a
    // file, so it is not looked up.
    return firstName.size() > NAME_MAX || !fileExists('/' + std::string(firstName));
}

char switchLetter(std::string_view argument)
{
    return argument.size() > 1 ? toUpper(argument[1]) : '\0';
}

void applySwitch(char* argument, StartOptions& options)
{
    const Switch* const found = findSwitch(argument);
    if (!found)
        return;
    // A switch that was found has at least its slash and letter, so this points at worst to the
    // terminating null.
    char* const value = argument + 2;
    found->set({std::string_view(value).substr(0, PATH_MAX), options});
    // Blanking must follow the setter, which reads these same bytes.
    if (found->letter == 'S')
        blankArgument(value);
}

void answerSwitch(std::string_view argument)
{
    // '?' is not in the table, so it must be tested before the search, which would report it as
    // unknown.
    if (switchLetter(argument) == '?') {
        capfprtf(stderr, Message::Usage);
        cap_fputs(switchLegend, stderr);
    } else if (!findSwitch(argument)) {
        capfprtf(stderr, Message::UnknownSwitch, argument);
    }
}
