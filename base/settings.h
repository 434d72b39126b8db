/// The settings, named after their keys in QUORVEL.CFG, with their built-in values. The application sets them
/// while it starts; everybody reads them directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

using TextSetting = std::optional<std::string>;

/// The bits of `refmode` and `cookiemode`. The low four tell what the configuration allows, the next four
/// what is switched on now.
namespace Mode {
constexpr int Enabled = 0x01;
constexpr int CookieAudit = 0x04;
constexpr int RefererAudit = 0x08;
constexpr int On = 0x10;
constexpr int Monitoring = 0xC0;
constexpr int Active = 0xFF30;
constexpr int AnyState = 0xFFF0;
} // namespace Mode

inline TextSetting progdir;
inline TextSetting tempdir;
inline TextSetting home;
inline TextSetting hotlistfile;
inline std::string printer = "NUL";
inline constexpr const char* defaultErrorPage = "ERROR.HTM";
inline std::string errorhtml = defaultErrorPage;

inline int16_t loaded = 10;
inline int debugen = 0;
inline int showmetas = -1;
inline int contrast = 0;
inline int histmode = 0;
inline int mouseMode = 8;
inline int dpmivisf = 0x900;
inline uint8_t swapmem = 0;
inline bool optB = false;
inline bool optU = false;

inline int networked = 1;
inline int dnldbufs = 100;
inline TextSetting http_proxy;
inline TextSetting ftp_proxy;
inline int refmode = 0;
inline int cookiemode = 0;
inline TextSetting cookiedir;
inline std::string nntphost = "news";

inline std::string smtphost = "smtp";
inline int smtpport = 25;
inline int smtpsec = 0;
inline TextSetting mailaddr;
inline TextSetting fromname;
inline TextSetting b64usrid;
inline TextSetting b64passw;

// Accepted in the file and kept, but without effect.
inline int shoswap = 1;
inline int ems = 0;
inline int16_t emspages = 0;
inline int xms = 0;
inline int xmslength = 0;
inline int xmsstart = 0;
