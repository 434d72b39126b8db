/// The syntax of cookies, and the format of the files that keep them.
///
/// A file is a sequence of records. A record is one line that begins with its own length:
///
///     $00074; id=7; $QVLsessn=1700000000; $Domain=www.example.com; Path=/shop/
///
/// Behind the cookie as the server wrote it come the run that stored it, the host that set it and, when the
/// server named no path, the directory of the request.
#pragma once

#include "platform/files.h"

#include <optional>
#include <string>
#include <string_view>

enum class CookieAttribute {
    None, ///< The item is a cookie's name and value.
    Path,
    Domain,
    SettingHost, ///< "$Domain"
    Session,     ///< "$QVLsessn"
    Expires,
    Secure,
    Ignored,
};

struct CookieItem {
    std::string_view text; ///< With the blanks before it, without the ';' or ',' behind it.
    std::string_view name;
    CookieAttribute attribute = CookieAttribute::None;
};

/// Takes the next item off the front of a Set-Cookie value or a record.
CookieItem cktoken(std::string_view& rest);

/// Empty when the item has no value.
std::string_view ckvalue(const CookieItem& item);

constexpr size_t maxCookieRecordLength = 4090;

/// The record for a cookie with its attributes, as `host` set it in this run; nothing when that is too long
/// or would not stay on one line.
std::optional<std::string> makeCookieRecord(std::string_view cookie, std::string_view host,
                                            std::string_view directory);

/// What a record says. The views point into its text.
struct CookieRecord {
    std::string_view name;
    std::string_view pair; ///< name=value
    std::string_view path;
    std::string domain; ///< With a leading dot; empty when the cookie is for its setting host alone.
    std::string_view settingHost;
    bool secure = false;
    bool valid = false; ///< Not expired, and not a session cookie of another run.
};

CookieRecord ckrecord(std::string_view text);

/// Reads the records of a cookie file in order.
class CookieFileReader {
public:
    enum class Start { Good, Empty, Truncated };

    explicit CookieFileReader(File opened);

    /// Whether the file has the head of a first record.
    Start start() const;

    /// False at the end of the file, and at a record that is damaged.
    bool next(std::string& record);
    bool isDamaged() const { return damaged; }

private:
    static constexpr size_t headLength = 8;

    File file;
    char head[headLength];
    long headBytes;
    bool damaged = false;
};
