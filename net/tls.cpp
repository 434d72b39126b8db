#include "net/tls.h"

#include "base/memory.h"
#include "base/messages.h"
#include "base/text.h"
#include "net/socket.h"

#include <cstdlib>
#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <string>

namespace {

/// The library takes what is free and no more, and would go through the whole run with half its tables or
/// half the trusted certificates. So room is made for it first.
constexpr size_t contextBytes = 1536 << 10;
constexpr size_t connectionBytes = 128 << 10;

SSL_CTX* HTSSLContext = nullptr;
BIO_METHOD* slotMethod = nullptr;
SSL* HTSSLConn = nullptr;
std::string HTSSLServerName; ///< What the certificate of that connection must name.
int secureSlot = noSlot;

// The library's way to the slot. It never closes that: the slot belongs to the Connection.

int read_s(BIO*, char* buffer, int length)
{
    return s_read(secureSlot, {buffer, static_cast<size_t>(length)});
}

int send(BIO*, const char* bytes, int length)
{
    return s_write(secureSlot, {bytes, static_cast<size_t>(length)});
}

long controlSlot(BIO*, int command, long, void*)
{
    return command == BIO_CTRL_FLUSH || (command == BIO_CTRL_EOF && closedByPeer(secureSlot));
}

void HTSSLExit()
{
    SSL_CTX_free(HTSSLContext);
    BIO_meth_free(slotMethod);
}

bool makeContext()
{
    HTSSLContext = SSL_CTX_new(TLS_client_method());
    slotMethod = BIO_meth_new(BIO_TYPE_SOURCE_SINK, "socket slot");
    if (!HTSSLContext || !slotMethod) {
        HTSSLExit();
        HTSSLContext = nullptr;
        return false;
    }
    BIO_meth_set_read(slotMethod, read_s);
    BIO_meth_set_write(slotMethod, send);
    BIO_meth_set_ctrl(slotMethod, controlSlot);

    // Many servers just close the socket at the end of a reply. A body that was cut shows by its length.
    SSL_CTX_set_options(HTSSLContext, SSL_OP_ALL | SSL_OP_NO_SSLv3 | SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_read_ahead(HTSSLContext, 1);
    SSL_CTX_set_default_verify_paths(HTSSLContext);
    SSL_CTX_set_verify(HTSSLContext, SSL_VERIFY_PEER, nullptr);
    std::atexit(HTSSLExit);
    return true;
}

/// A connection that reads and writes the secure slot; null when memory is short.
SSL* HTSSLNew()
{
    if (!HTSSLContext && !makeContext())
        return nullptr;
    SSL* connection = SSL_new(HTSSLContext);
    BIO* transport = connection ? BIO_new(slotMethod) : nullptr;
    if (!transport) {
        SSL_free(connection);
        return nullptr;
    }
    BIO_set_init(transport, 1);
    SSL_set_bio(connection, transport, transport);
    return connection;
}

void HTSSLSeed()
{
    constexpr long seedFileBytes = 1024;
    char name[256];
    const char* seedFile = RAND_file_name(name, sizeof name);
    if (seedFile)
        RAND_load_file(seedFile, seedFileBytes);
    RAND_poll();
    if (seedFile)
        RAND_write_file(seedFile);
}

void HTSSLSeedCheck()
{
    if (RAND_status() != 1)
        HTSSLSeed();
}

bool expectServerName()
{
    // To the library, no name means any name, and a leading dot any name below it.
    if (HTSSLServerName.empty() || HTSSLServerName.front() == '.')
        return false;
    const char* const name = HTSSLServerName.c_str();
    // A dotted address is checked as an address, and is no name to announce.
    if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(HTSSLConn), name) == 1)
        return true;
    return SSL_set_tlsext_host_name(HTSSLConn, name) == 1 && SSL_set1_host(HTSSLConn, name) == 1;
}

void reportHandshakeFailure(int result)
{
    cap_fprintf(stderr, "SSL_connect( ) returned: %d, error code: %d.\n", result,
                SSL_get_error(HTSSLConn, result));
    while (const unsigned long code = ERR_get_error())
        cap_fprintf(stderr, "Anticipatory error: %8lx .\n", code);
    if (const long verdict = SSL_get_verify_result(HTSSLConn); verdict != X509_V_OK)
        HTAlert(formatted("Certificate refused: %s.", X509_verify_cert_error_string(verdict)));
}

bool shakeHands()
{
    if (!makeRoom(HTSSLContext ? connectionBytes : contextBytes)) {
        HTAlert("There is no memory for a secure connection. Close a window first.");
        return false;
    }
    HTSSLConn = HTSSLNew();
    if (!HTSSLConn || !expectServerName()) {
        HTAlert("The secure connection could not be prepared.");
        return false;
    }
    HTSSLSeedCheck();
    ERR_clear_error();
    const int result = SSL_connect(HTSSLConn);
    if (result <= 0)
        reportHandshakeFailure(result);
    return result > 0;
}

} // namespace

bool tlsConnect(int slot, std::string_view host)
{
    tlsEnd();
    secureSlot = slot;
    HTSSLServerName = host;
    if (shakeHands())
        return true;
    tlsEnd();
    return false;
}

bool isSecureSlot(int slot)
{
    return HTSSLConn && slot == secureSlot;
}

int tlsRead(std::span<char> buffer)
{
    ERR_clear_error();
    const int count = SSL_read(HTSSLConn, buffer.data(), static_cast<int>(buffer.size()));
    if (count > 0)
        return count;
    const int error = SSL_get_error(HTSSLConn, count);
    if (error == SSL_ERROR_ZERO_RETURN)
        return 0;
    // The socket layer reports its own failures.
    if (error != SSL_ERROR_SYSCALL) {
        const char* reason = ERR_reason_error_string(ERR_peek_error());
        HTAlert(formatted("The secure connection broke: %s.", reason ? reason : "no reason given"));
    }
    return -1;
}

bool tlsWrite(std::string_view bytes)
{
    size_t written = 0;
    return bytes.empty() || SSL_write_ex(HTSSLConn, bytes.data(), bytes.size(), &written) == 1;
}

bool tlsClosedByPeer()
{
    return SSL_get_error(HTSSLConn, 0) == SSL_ERROR_ZERO_RETURN;
}

void tlsEnd()
{
    SSL_free(HTSSLConn);
    HTSSLConn = nullptr;
    HTSSLServerName.clear();
    secureSlot = noSlot;
}
