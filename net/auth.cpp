#include "net/auth.h"

#include "base/messages.h"
#include "base/prompts.h"
#include "base/text.h"
#include "net/auth_syntax.h"
#include "platform/code_page.h"

#include <algorithm>
#include <forward_list>

namespace {

/// The user and the password are screen text.
struct HTAuthRealm {
    std::string name;
    std::string user = {};
    std::string password = {};
};

struct HTAuthServer;

/// How a server protects the documents that match a template.
struct HTAuthSetup {
    HTAuthServer* server;
    std::string pattern;
    std::bitset<authSchemeCount> schemes;
    std::optional<std::string> realm;
    bool askAgain = false; ///< The last credentials were refused.
};

struct HTAuthServer {
    Origin origin;
    std::forward_list<HTAuthSetup> setups = {};
    std::forward_list<HTAuthRealm> realms = {};
};

std::forward_list<HTAuthServer> HTAuthServers;

/// A server can make setups without a word from the user, so together they may take only so much.
constexpr size_t maxSetupBytes = 256 * 1024;
size_t setupBytes = 0;

// The request of the last HTAuthCompose(), and the setup that covers it.
Origin currentOrigin;
std::string currentDocument;
HTAuthSetup* HTAuthCurrentSetup = nullptr;

template <class Record, class Predicate>
Record* firstOf(std::forward_list<Record>& records, Predicate wanted)
{
    const auto found = std::find_if(records.begin(), records.end(), wanted);
    return found == records.end() ? nullptr : &*found;
}

HTAuthServer* HTAuthServer_lookup(const Origin& origin)
{
    return firstOf(HTAuthServers, [&](const HTAuthServer& server) { return server.origin == origin; });
}

HTAuthRealm* HTAuthRealm_lookup(HTAuthServer& server, std::string_view name)
{
    return firstOf(server.realms, [&](const HTAuthRealm& realm) { return realm.name == name; });
}

HTAuthSetup* setupFor(const Origin& origin, std::string_view document)
{
    HTAuthServer* server = HTAuthServer_lookup(origin);
    if (!server)
        return nullptr;
    return firstOf(server->setups,
                   [&](const HTAuthSetup& setup) { return HTAuthTemplateMatch(setup.pattern, document); });
}

AuthScheme preferredScheme(const HTAuthSetup& setup)
{
    for (auto number = static_cast<size_t>(AuthScheme::Basic); number < authSchemeCount; ++number)
        if (setup.schemes[number])
            return static_cast<AuthScheme>(number);
    return AuthScheme::Basic;
}

void askForCredentials(HTAuthRealm& realm, const HTAuthServer& server, const std::string& introduction)
{
    const std::string before = introduction + "Enter username for ";
    const std::string after = " at " + (server.origin.host.empty() ? "??" : server.origin.host);
    // The message is cut where it is shown, and a long realm must not push out the host that is asking.
    const size_t room = libraryReportWidth - std::min(before.size() + after.size(), libraryReportWidth);
    HTPromptUsernameAndPassword(before + fromHostText(realm.name).substr(0, room) + after, realm.user,
                                realm.password);
}

std::string basicLine(HTAuthServer& server, const std::string& realmName, bool askAgain)
{
    HTAuthRealm* realm = HTAuthRealm_lookup(server, realmName);
    if (!realm) {
        realm = &server.realms.emplace_front(HTAuthRealm{realmName});
        askForCredentials(*realm, server, "Document is protected. ");
    } else if (askAgain) {
        askForCredentials(*realm, server, "");
    }
    if (realm->user.empty())
        return {};
    return "Authorization: Basic " + HTBase64Encode(toHostText(realm->user + ':' + realm->password));
}

/// What the user typed stays, so the next challenge brings a setup back without a question.
void forgetSetups()
{
    HTAuthServers.remove_if([](const HTAuthServer& server) { return server.realms.empty(); });
    for (HTAuthServer& server : HTAuthServers)
        server.setups.clear();
    setupBytes = 0;
}

HTAuthSetup* addSetup(const AuthChallenge& challenge)
{
    if (setupBytes > maxSetupBytes)
        forgetSetups();
    HTAuthServer* server = HTAuthServer_lookup(currentOrigin);
    if (!server)
        server = &HTAuthServers.emplace_front(HTAuthServer{currentOrigin});

    std::string pattern = challenge.protectionTemplate.value_or(HTAuthMakeTemplate(currentDocument));
    setupBytes += sizeof(HTAuthServer) + sizeof(HTAuthSetup) + pattern.size() + maxKeptLength;
    if (pattern.empty())
        return nullptr;
    return &server->setups.emplace_front(
        HTAuthSetup{server, std::move(pattern), challenge.schemes, challenge.realm});
}

} // namespace

std::string HTAuthCompose(const Origin& origin, std::string_view document)
{
    // The request that follows a challenge keeps its setup, even one whose template misses the document.
    if (!HTAuthCurrentSetup || origin != currentOrigin || document != currentDocument) {
        currentOrigin = origin;
        // Swapped in, as assigning a long name could double the old buffer beyond one allocation.
        std::string(document).swap(currentDocument);
        HTAuthCurrentSetup = setupFor(origin, document);
    }
    if (!HTAuthCurrentSetup)
        return {};

    HTAuthSetup& setup = *HTAuthCurrentSetup;
    const bool askAgain = std::exchange(setup.askAgain, false);
    if (const AuthScheme scheme = preferredScheme(setup); scheme != AuthScheme::Basic) {
        const std::string alert =
            joined({"This client doesn't know how to compose authentication information for scheme `",
                    HTAuthSchemeName(scheme), "'"});
        HTAlert(alert, alert.size());
        return {};
    }
    return setup.realm ? basicLine(*setup.server, *setup.realm, askAgain) : "";
}

bool HTAuthRetry(std::string_view header)
{
    const AuthChallenge challenge(header);
    if (challenge.schemes.none()) {
        HTAuthCurrentSetup = nullptr;
        return false;
    }
    if (!HTAuthCurrentSetup) {
        HTAuthCurrentSetup = addSetup(challenge);
        HTAlert("Access without authorization denied -- retrying");
        return true;
    }

    HTAuthCurrentSetup->realm = challenge.realm;
    if (!HTConfirm("Authorization failed.  Retry?")) {
        HTAuthCurrentSetup = nullptr;
        return false;
    }
    HTAuthCurrentSetup->askAgain = true;
    HTAuthRetries = 0;
    return true;
}
