#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// The crash-log server beside the local service: Debian's pyftpdlib on 127.0.0.1 with one account,
// the one the client's crash uploader is offered, its files under a folder of the data folder.
// Stopped by its pid.
namespace devservice {

class CrashLogServer {
public:
    static constexpr const char* user = "crashlog";

    CrashLogServer() = default;
    ~CrashLogServer() { stop(); }
    CrashLogServer(const CrashLogServer&) = delete;
    CrashLogServer& operator=(const CrashLogServer&) = delete;

    // Starts the server on 127.0.0.1:`port` (0: a free port) with its account's files in
    // `folder`/root, made when missing, and a password of its own for this start; false with the
    // reason when it does not answer.
    bool start(std::uint16_t port, const std::string& folder, std::string& error);
    void stop();
    std::uint16_t port() const { return port_; }
    // "ftp://crashlog:PASSWORD@127.0.0.1:PORT", no path: the crash uploader's base URL.
    std::string upload_url() const;

private:
    std::string folder_;
    std::string password_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace devservice
