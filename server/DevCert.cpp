/*
 * Builds a throwaway two-level chain of trust: a self-signed authority and a localhost server
 * certificate signed by it, each with a fresh P-256 key. makeDevCert creates the folder, then both
 * keys, then the authority before the server certificate, since the second needs the first as
 * issuer. Writing starts only when both certificates exist, so a failure in signing leaves files
 * from an earlier run as they were. Each file goes through writePem, which swaps a finished copy
 * into place.
 */
#include "server/DevCert.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace ferlow::rankings {
namespace {

// Taking the OpenSSL free function as a template argument keeps the deleter stateless, and the
// owner releases its object on every early return.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509, X509_free>>;

constexpr long kDays = 825;  // the longest validity clients still accept for a server certificate

// Returns false when OpenSSL cannot parse the value or attach the extension. The context lets
// values such as "hash" and "keyid:always" be worked out from the subject and issuer certificates.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores its own copy, so this one is freed whether or not the call succeeded.
    X509_EXTENSION_free(ext);
    return ok;
}

// With a null issuer and issuerKey the certificate names itself as issuer and is signed with its
// own key. The order matters: the names and public key must be set before the extensions that
// derive from them, and signing comes last because the signature covers everything else.
Cert makeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool authority) {
    Cert cert(X509_new());
    unsigned char serial[16];
    if (!cert || RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    // Clearing the top bit keeps the encoded serial within 16 bytes: a first byte of 0xff becomes
    // 0x7f, so no leading zero byte is needed.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    // Validity starts an hour in the past, so a client whose clock runs slightly behind still
    // accepts the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kDays * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Ferlow development"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    // pathlen:0 lets the authority sign end certificates but no further authorities. Its subject
    // key identifier must exist before the server certificate is made, because "keyid:always"
    // copies it from the issuer.
    bool ok = authority
                  ? addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash")
                  : addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE") &&
                        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature") &&
                        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth") &&
                        addExtension(cert.get(), signer, NID_subject_alt_name,
                                     "DNS:localhost,IP:127.0.0.1,IP:::1") &&
                        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid:always");
    if (!ok || X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
    return cert;
}

// The callback must return 1 for success, as the PEM writers do. The temporary file sits beside
// the target, so the rename stays within one filesystem and readers see either the old file or the
// complete new one.
bool writePem(const std::filesystem::path& path, mode_t mode, const std::function<int(FILE*)>& write) {
    std::filesystem::path temporary = path;
    temporary += ".new";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) return false;
    ::chmod(temporary.c_str(), mode);
    bool ok = write(f) == 1;
    // Buffered data may fail to reach the disk only here, so flush and close count towards
    // success. Both run even after a failed write, which keeps the handle from leaking.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) return false;
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    return !ec;
}

}  // namespace

DevCertFiles devCertFiles(const std::filesystem::path& dir) {
    return {dir / "ca.pem", dir / "cert.pem", dir / "key.pem"};
}

bool makeDevCert(const std::filesystem::path& dir, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make " + dir.string() + ": " + ec.message();
        return false;
    }
    Key caKey(EVP_EC_gen("P-256")), serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        error = "cannot make a key";
        return false;
    }
    Cert ca = makeCert(caKey.get(), "Ferlow development CA", nullptr, nullptr, true);
    // A failed authority leaves server null too, so the single check below covers both.
    Cert server = ca ? makeCert(serverKey.get(), "localhost", ca.get(), caKey.get(), false) : nullptr;
    if (!server) {
        error = "cannot sign the certificates";
        return false;
    }
    DevCertFiles files = devCertFiles(dir);
    // The key first: a folder with a certificate but no key is no use.
    if (!writePem(files.key, 0600,
                  [&](FILE* f) {
                      return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
                  }) ||
        !writePem(files.cert, 0644, [&](FILE* f) { return PEM_write_X509(f, server.get()); }) ||
        !writePem(files.ca, 0644, [&](FILE* f) { return PEM_write_X509(f, ca.get()); })) {
        error = "cannot write the certificates into " + dir.string();
        return false;
    }
    return true;
}

}  // namespace ferlow::rankings
