#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// The registrar of the client's SIP line beside the local service: Debian's kamailio with the
// registrar configuration written for the client's SIP dialect, listening on 127.0.0.1. Each user's
// password is entered into its table through kamailio's control socket (fed on kamcmd's standard
// input, so no password shows on a command line). Stopped by its pid.
namespace devservice {

class VoipRegistrar {
public:
    static constexpr const char* realm = "mirvo";

    VoipRegistrar() = default;
    ~VoipRegistrar() { stop(); }
    VoipRegistrar(const VoipRegistrar&) = delete;
    VoipRegistrar& operator=(const VoipRegistrar&) = delete;

    // Starts kamailio on 127.0.0.1:`port` (0: a free port) with its runtime files in `folder`,
    // which is made when missing; false with the reason when it does not answer.
    bool start(std::uint16_t port, const std::string& folder, std::string& error);
    void stop();
    bool running() const { return pid_ > 0; }
    std::uint16_t port() const { return port_; }

    // Enters or replaces `user`'s password in the registrar's table.
    bool set_password(const std::string& user, const std::string& password) const;
    // The registered locations (kamcmd ul.dump).
    std::string locations() const;
    // kamailio's own output.
    std::string output() const;

private:
    // Runs kamcmd with `commands` on its standard input; its output, empty on failure.
    std::string kamcmd(const std::string& commands) const;

    std::string folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// A UDP port on 127.0.0.1 that nobody holds right now (0 when none could be found).
std::uint16_t free_udp_port();

}  // namespace devservice
