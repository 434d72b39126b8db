/// The cookie store: one file for each domain in `cookiedir`. Cookies come in through ckstore (WWW/hooks.h).
/// A failure is reported and never stops a load.
#pragma once

#include <string>
#include <string_view>

/// Tells the store, while it lives, which request the cookies come from and go with. At any other time none
/// is stored or sent; nor is one for a load that was redirected to another site.
class CookieRequest {
public:
    /// The host is without user and port; the directory ends in '/'.
    CookieRequest(std::string_view host, std::string_view directory);
    ~CookieRequest();
    CookieRequest(const CookieRequest&) = delete;
    CookieRequest& operator=(const CookieRequest&) = delete;
};

/// Cookies beyond this many from one reply are refused.
constexpr int maxCookiesPerReply = 200;

/// Every cookie that is set rewrites its file, so a file that holds this many takes no further one.
constexpr int maxCookiesPerFile = 400;

/// Cookies that would make the line longer are left out.
constexpr size_t maxCookieLineLength = 16000;

/// The Cookie line of the request with its line end, or the empty text. A plain request carries no cookie
/// that is marked Secure.
std::string ckheader(bool plain);

/// The path of the file for a host's cookies, which lies in `cookiedir` whatever the host is called.
std::string ckypname(std::string_view host);
