#pragma once
// A certificate authority and a certificate for this machine (localhost, 127.0.0.1, ::1) that it
// signs, for running the service on a developer's machine. The game trusts the authority through
// --ca-file. The authority's own key is thrown away once the certificate is signed, so nobody can
// sign anything else with it.
#include <filesystem>
#include <string>

namespace ferlow::rankings {

struct DevCertFiles {
    std::filesystem::path ca, cert, key;
};

DevCertFiles devCertFiles(const std::filesystem::path& dir);

// Writes ca.pem, cert.pem and key.pem (readable by the owner only) into `dir`, which is made if
// needed; false with a message on failure.
bool makeDevCert(const std::filesystem::path& dir, std::string& error);

}  // namespace ferlow::rankings
