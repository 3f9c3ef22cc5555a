// ferlow-rankings: the online ranking's service. See --help and the README's "Running the
// rankings service".
#include <signal.h>

#include <cstdio>
#include <filesystem>

#include "server/DevCert.hpp"
#include "server/RankingsServer.hpp"
#include "server/ServiceLog.hpp"
#include "server/ServiceOptions.hpp"

using namespace ferlow::rankings;

// Runs the service from command line to shutdown. Help and certificate making finish early, before
// any database or thread exists; otherwise the store is opened first, the service is built on it
// and the server on the service, and this thread then sleeps until a stop signal. The exit status
// is 2 for a command line it cannot use, 1 when a later step fails and 0 otherwise.
int main(int argc, char** argv) {
    std::string error;
    auto options = parseOptions({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "ferlow-rankings: %s\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!options->makeDevCert.empty()) {
        if (!makeDevCert(options->makeDevCert, error)) {
            std::fprintf(stderr, "ferlow-rankings: %s\n", error.c_str());
            return 1;
        }
        std::printf(
            "Wrote %s: start the service with --cert cert.pem --key key.pem, trust ca.pem in the game\n",
            options->makeDevCert.c_str());
        return 0;
    }
    if (!ServiceLog::setLevel(options->logLevel)) {
        std::fprintf(stderr, "ferlow-rankings: --log-level takes debug, info, warning, error or off\n");
        return 2;
    }
    options->resolveDefaults();
    std::error_code ec;
    std::filesystem::create_directories(options->stateDir, ec);

    // The threads started below inherit the blocked signals; this thread waits for them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the store and server are made: a thread started with these signals
    // unblocked could take one with its default action, ending the process without server.stop().
    // A signal during startup stays pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    auto store = Store::open(options->db, error);
    if (!store) {
        ServiceLog::error("Cannot open the database: {}", error);
        return 1;
    }
    try {
        // Declared before the server, which is handed a reference to it, so it is destroyed after
        // the server.
        RankingsService service(std::move(store), options->service);
        RankingsServer server(service, options->server);
        if (!server.start(error)) {
            ServiceLog::error("Cannot start: {}", error);
            return 1;
        }
        ServiceLog::info("Answering on {}://{}:{} (top {}, {} database workers)",
                         options->server.plainHttp ? "http" : "https", options->server.host, server.port(),
                         options->service.top, options->server.workers);
        if (server.metricsPort() > 0)
            ServiceLog::info("Metrics on http://{}:{}/metrics", options->server.metricsHost,
                             server.metricsPort());
        int received = 0;
        // The signals stay blocked afterwards, so a second Ctrl+C does not cut server.stop()
        // short.
        sigwait(&stopSignals, &received);
        ServiceLog::info("Stopping on {}", received == SIGTERM ? "SIGTERM" : "SIGINT");
        server.stop();
    } catch (const StoreError& e) {
        ServiceLog::error("Cannot read the ranking: {}", e.what());
        return 1;
    }
    ServiceLog::info("Stopped");
    return 0;
}
