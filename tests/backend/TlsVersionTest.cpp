// The client speaks TLS 1.2 or later even where the system's OpenSSL would go lower: the
// process runs with a configuration that allows TLS 1.0 and 1.1, against a server that speaks
// no more than 1.1.
#include <gtest/gtest.h>
#include <openssl/conf.h>
#include <openssl/ssl.h>

#include <memory>

#include "TestTls.hpp"
#include "engine/net/HttpClient.hpp"

namespace ferlow {
namespace {

using testing::TestPki;
using testing::TestServer;

// The process's OpenSSL takes the loose configuration as its system one: every TLS context made
// from now on starts from it, the client's included.
bool loosenOpenSsl() {
    if (CONF_modules_load_file(FERLOW_TEST_SOURCE_DIR "/tests/backend/permissive-openssl.cnf", nullptr, 0) !=
        1)
        return false;
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> probe(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free);
    return probe && SSL_CTX_get_security_level(probe.get()) == 0 &&
           SSL_CTX_get_min_proto_version(probe.get()) == TLS1_VERSION;
}

engine::net::HttpResponse fetch(const TestServer& server) {
    engine::net::HttpOptions options;
    options.caFile = TestPki::get().trusted.caCert.string();
    engine::net::HttpClient client(options);
    engine::net::HttpRequest request;
    request.url = server.baseAddress() + "/ping";
    auto exchange = client.send(request);
    while (!exchange->done()) {
        client.waitForActivity(5);
        client.poll();
    }
    return exchange->response();
}

TEST(TlsVersion, AServerThatSpeaksNothingNewerThanTls11IsRefused) {
    ASSERT_TRUE(loosenOpenSsl());
    const TestPki& pki = TestPki::get();
    ASSERT_TRUE(pki.ok) << pki.error;

    for (int highest : {TLS1_VERSION, TLS1_1_VERSION}) {
        SCOPED_TRACE(highest);
        TestServer old(pki.trusted.serverCert, pki.trusted.serverKey, highest);
        ASSERT_TRUE(old.running());
        const auto response = fetch(old);
        EXPECT_FALSE(response.transportOk);
        EXPECT_FALSE(response.error.empty());
        EXPECT_TRUE(old.seen().empty());
    }
    // The same certificates over TLS 1.2 and later: the refusal was the version's.
    TestServer current(pki.trusted.serverCert, pki.trusted.serverKey);
    EXPECT_TRUE(fetch(current).succeeded());
}

}  // namespace
}  // namespace ferlow
