#pragma once
// A throw-away PostgreSQL cluster for the tests: initdb in a temporary folder, a server that
// listens only on a socket in that folder, stopped and removed when the test program ends. As
// root it runs as the unprivileged "postgres" user (or "nobody"), since PostgreSQL refuses root.
#include <string>

#include "TempFolder.hpp"

namespace ferlow::testing {

class PgCluster {
public:
    // The cluster of this test program, started on first use.
    static PgCluster& get();

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // A new, empty database and its libpq URL.
    std::string newDatabase();
    // Stops the server as a fast shutdown does and starts it again on the same data; false (see
    // error()) when it does not come back.
    bool restart();
    // The two halves of a restart, for a test that needs the database gone for a while: stop()
    // ends every session and the server; start() returns once it answers again.
    void stop();
    bool start();

    ~PgCluster();

private:
    PgCluster();
    bool run(const std::string& program, const std::string& args);
    bool startServer();

    TempFolder folder_;             // goes after the server has stopped
    std::string dir_, bin_, user_;  // dir_: the folder's path, for the command lines
    unsigned uid_ = 0, gid_ = 0;
    int server_ = -1;  // the postmaster's process
    bool ok_ = false;
    std::string error_;
    int databases_ = 0;
};

}  // namespace ferlow::testing
