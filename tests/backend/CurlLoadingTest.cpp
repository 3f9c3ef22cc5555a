// libcurl is no part of the start: it (and the TLS, Kerberos, LDAP and SSH libraries it pulls
// in) loads when the first request is made.
#include <gtest/gtest.h>

#include "LoadedLibrary.hpp"
#include "engine/net/HttpClient.hpp"

namespace {

bool curlLoaded() {
    return ferlow::testing::libraryLoaded("libcurl.so.4");
}
// Before main, so before any test of this program could have made a request.
const bool gCurlLoadedAtStart = curlLoaded();

TEST(CurlLoading, TheLibraryLoadsOnTheFirstRequest) {
    EXPECT_FALSE(gCurlLoadedAtStart);
    // ctest gives each test a process of its own; a whole run of this program may have made a
    // request in an earlier test.
    if (curlLoaded()) GTEST_SKIP() << "a test before this one made a request";
    engine::net::HttpClient client;
    EXPECT_FALSE(curlLoaded()) << "a client that has sent nothing needs no libcurl";
    engine::net::HttpRequest request;
    request.url = "http://127.0.0.1:1/";  // nobody listens there: refused at once
    auto exchange = client.send(request);
    EXPECT_TRUE(curlLoaded());
    for (int i = 0; i < 200 && !exchange->done(); ++i) {
        client.waitForActivity(10);
        client.poll();
    }
    ASSERT_TRUE(exchange->done());
    EXPECT_FALSE(exchange->response().transportOk);
    EXPECT_FALSE(exchange->response().error.empty());
}

}  // namespace
