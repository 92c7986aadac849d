#pragma once
// Trust in a robot server rests on one thing: its leaf certificate (DER) equals the pinned certificate file
// byte for byte. The check runs inside OpenSSL's certificate verification, so a server that fails it never
// receives a byte of application data. The file is read anew for every handshake.

#include <openssl/ssl.h>

#include <filesystem>
#include <string>

namespace tallyvane::robotlink {

class CertificatePin {
public:
    CertificatePin(std::filesystem::path pinnedCertificatePath, std::string host)
        : m_pinnedCertificatePath(std::move(pinnedCertificatePath)), m_host(std::move(host)) {}

    // Makes `context` verify servers by this pin; the pin must outlive every handshake made with it.
    void install(SSL_CTX* context);

    // Decides one handshake: true when the leaf certificate matches the pinned file.
    bool trusts(X509_STORE_CTX* chain) const;

private:
    static int verify(X509_STORE_CTX* chain, void* pin);

    std::filesystem::path m_pinnedCertificatePath;
    std::string m_host;
};

}  // namespace tallyvane::robotlink
