#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The relay server of the client's calls beside the local service: Debian's coturn on 127.0.0.1
// with long-term credentials in one realm, loopback peers allowed, no TLS. The accounts go into
// its user database as long-term keys (no password on a command line or in a file). Stopped by
// its pid.
namespace devservice {

class RelayServer {
public:
    static constexpr const char* realm = "mirvo";

    RelayServer() = default;
    ~RelayServer() { stop(); }
    RelayServer(const RelayServer&) = delete;
    RelayServer& operator=(const RelayServer&) = delete;

    // Starts turnserver on 127.0.0.1:`port` (0: a free port) with its files in `folder`, made when
    // missing, and the accounts (user, password), relaying from `relay_ip`; false with the reason
    // when it does not bind.
    bool start(std::uint16_t port, const std::string& folder,
               const std::vector<std::pair<std::string, std::string>>& accounts, std::string& error,
               const std::string& relay_ip = "127.0.0.1");
    void stop();
    bool running() const { return pid_ > 0; }
    std::uint16_t port() const { return port_; }
    // turnserver's log (its allocations, refreshes and deletions).
    std::string log() const;
    // Allocations it granted so far, as its log tells them: one a session, however often its
    // request was repeated.
    std::size_t allocations() const;

private:
    std::string folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// A UDP echo peer behind the relay: Debian's turnutils_peer on 127.0.0.1.
class RelayEchoPeer {
public:
    RelayEchoPeer() = default;
    ~RelayEchoPeer() { stop(); }
    RelayEchoPeer(const RelayEchoPeer&) = delete;
    RelayEchoPeer& operator=(const RelayEchoPeer&) = delete;

    bool start(const std::string& folder, std::string& error);
    void stop();
    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace devservice
