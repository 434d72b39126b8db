// Three parts, which form feeds separate: an address, what its cookie file holds already, and Set-Cookie
// values, one to a line.

#include "WWW/hooks.h"
#include "base/run_state.h"
#include "base/text.h"
#include "fuzz/harness.h"
#include "net/cookie_record.h"
#include "net/cookies.h"
#include "net/http_request.h"

namespace {

bool isSound(const std::string& name)
{
    CookieFileReader reader(File::openForReading(name));
    for (std::string record; reader.next(record);) {
    }
    return !reader.isDamaged();
}

} // namespace

void fuzz(Input input)
{
    std::string_view values = expanded(input.text);
    const RequestAddress address(takeField(values, '\f'));
    const std::string_view stored = takeField(values, '\f');
    if (!address.hasUsableHost())
        return;
    ck_session = 1;
    const CookieRequest request(address.host(), address.directory());

    // A first cookie shows which file is the host's, if it may have one.
    if (ckstore("first=1") == 0)
        return;
    const std::string name = ckypname(address.host());
    if (!stored.empty())
        File::create(name).writeAll(stored);

    // No header is longer than this.
    constexpr size_t longestValue = 32000;
    while (!values.empty())
        ckstore(takeField(values, '\n').substr(0, longestValue));
    require(!stored.empty() || isSound(name), "no cookie damages its file");

    const std::string line = ckheader(input.choose(2));
    require(line.empty() || line.find_first_of(lineEnd) == line.size() - lineEnd.size(),
            "cookies add one line to a request");
}
