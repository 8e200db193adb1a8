#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace peers {

// One sipp run of a scenario: as server (no remote) it waits on its port for the user agent; as
// client it sends to `remote` ("127.0.0.1:port"). Every message sipp sent and received is kept in
// a trace file the test reads (unless `traced` is false: benchmarks time sipp without it). The
// destructor stops a sipp still running.
class sipp_peer {
public:
    explicit sipp_peer(const std::string& scenario, const std::string& remote = std::string(),
                       const std::vector<std::string>& extra = {}, bool traced = true);
    ~sipp_peer();
    sipp_peer(const sipp_peer&) = delete;
    sipp_peer& operator=(const sipp_peer&) = delete;

    bool started() const { return pid_ > 0; }
    uint16_t port() const { return port_; }
    // "127.0.0.1:port" of sipp.
    std::string address() const;
    // Waits for sipp to end, up to `limit` but never less than the tests' floor (hang_guard): its
    // exit code, or -1 when it is still running. A limit of one poll (10 ms) or less looks once
    // without waiting.
    int wait_exit(std::chrono::milliseconds limit);
    // The trace: sipp's sent and received messages as it logged them.
    std::string trace() const;
    // sipp's screen and error output.
    std::string output() const;
    // The received messages whose first line starts with `start`, in order.
    std::vector<std::string> received(const std::string& start) const;

private:
    // Whether one of sipp's own sockets is bound to its port (a port merely taken, by whoever, does
    // not tell that sipp got it).
    bool holds_port() const;

    std::string folder_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    int exit_code_ = -1;
};

}  // namespace peers
