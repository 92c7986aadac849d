/*
 * Replaces OpenSSL's own certificate decision with a byte comparison against a file. install
 * registers verify along with this object's address; during a handshake OpenSSL calls verify,
 * which hands the chain to trusts and turns its answer into 1 or 0. Each failure on the way to the
 * comparison logs its reason and refuses the server.
 */
#include "core/robotlink/CertificatePin.h"

#include "core/utility/Log.h"

#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace tallyvane::robotlink {

using utility::Log;

namespace {

constexpr const char* kServerTrustMethod = "ServerTrust";

std::optional<std::vector<unsigned char>> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Separates a failed read from an empty file, which gives an empty vector and so can never
    // equal a certificate.
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

void CertificatePin::install(SSL_CTX* context) {
    // Only for the logged evaluation; the decision is the pin's alone.
    SSL_CTX_set_default_verify_paths(context);
    // Without SSL_VERIFY_PEER a client handshake would carry on even after verify returns 0.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // OpenSSL keeps the bare pointer, so this object must not be moved or destroyed while the
    // context is in use.
    SSL_CTX_set_cert_verify_callback(context, &CertificatePin::verify, this);
}

int CertificatePin::verify(X509_STORE_CTX* chain, void* pin) {
    return static_cast<const CertificatePin*>(pin)->trusts(chain) ? 1 : 0;
}

bool CertificatePin::trusts(X509_STORE_CTX* chain) const {
    Log::i("🔐 Received authentication challenge from host: " +
           (m_host.empty() ? std::string("null") : m_host));
    Log::i(std::string("🔐 Authentication method: ") + kServerTrustMethod);
    X509* leaf = chain ? X509_STORE_CTX_get0_cert(chain) : nullptr;
    if (!leaf) {
        Log::e("❌ Server trust is null.");
        return false;
    }
    // The result is only logged: a self-signed certificate fails here and is still accepted if its
    // bytes match.
    bool evaluated = X509_verify_cert(chain) == 1;
    Log::i(std::string("🔍 Server trust evaluated: ") + (evaluated ? "true" : "false"));

    // A null pointer makes i2d_X509 allocate the buffer, which is copied and then released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    int length = i2d_X509(leaf, &der);
    if (length <= 0) {
        // A certificate we cannot even encode cannot match.
        Log::e("❌ Certificate mismatch. Rejecting server.");
        return false;
    }
    std::vector<unsigned char> serverCertificate(der, der + length);
    OPENSSL_free(der);
    Log::i("📦 Server cert length: " + std::to_string(serverCertificate.size()) + " bytes");

    std::error_code ignored;
    // With the error_code overload, a path that cannot be examined counts as not found instead of
    // throwing.
    if (m_pinnedCertificatePath.empty() ||
        !std::filesystem::is_regular_file(m_pinnedCertificatePath, ignored)) {
        Log::e("❌ Local certificate not found in bundle.");
        return false;
    }
    auto localCertificate = readFile(m_pinnedCertificatePath);
    if (!localCertificate) {
        Log::e("❌ Failed to load local certificate data.");
        return false;
    }
    Log::i("📁 Local cert length: " + std::to_string(localCertificate->size()) + " bytes");

    // Compares length as well as content, so the file must be DER; a PEM copy of the same
    // certificate does not match.
    bool match = *localCertificate == serverCertificate;
    Log::i(std::string("🔍 Certificates match: ") + (match ? "true" : "false"));
    if (!match) {
        Log::e("❌ Certificate mismatch. Rejecting server.");
        return false;
    }
    Log::i("✅ Certificate match. Trusting server.");
    return true;
}

}  // namespace tallyvane::robotlink
