#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace peers {

// Faults the server can play.
struct ftp_faults {
    std::size_t cut_first_stor = 0;  // drop the first STOR's data connection after this many bytes
    bool refuse_size = false;        // answer every SIZE with 502
    std::string refuse_names;        // answer 553 to STOR/APPE of names holding this text
};

// One pyftpdlib server of its own on 127.0.0.1 (python3-pyftpdlib), started by the constructor
// and stopped by the destructor. The account's files live in root_folder().
class ftp_peer {
public:
    explicit ftp_peer(ftp_faults faults = {});
    ~ftp_peer();
    ftp_peer(const ftp_peer&) = delete;
    ftp_peer& operator=(const ftp_peer&) = delete;

    // False when the server could not be started; the reason is in error().
    bool running() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

    static constexpr const char* user = "crashlog";
    static constexpr const char* password = "Qw7kLm2pZx9vR";
    uint16_t port() const { return port_; }
    // "ftp://user:password@127.0.0.1:port", no path.
    std::string base_url() const;
    std::string root_folder() const { return folder_ + "/root"; }
    // Every command received so far, one "VERB argument" line each ("PASS ****" for the password).
    std::vector<std::string> commands() const;
    // The server's own output (its log lines).
    std::string output() const;

private:
    std::string folder_;
    std::string error_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace peers
