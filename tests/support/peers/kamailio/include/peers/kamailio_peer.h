#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace peers {

// kamailio with the test registrar's configuration: listens on 127.0.0.1 at a free UDP port, its
// control socket in a temporary folder; stopped (by its pid) by the destructor.
class kamailio_peer {
public:
    static constexpr const char* realm = "mirvo";

    kamailio_peer();
    ~kamailio_peer();
    kamailio_peer(const kamailio_peer&) = delete;
    kamailio_peer& operator=(const kamailio_peer&) = delete;

    // True once kamailio answers on its control socket.
    bool running() const { return running_; }
    uint16_t port() const { return port_; }
    // Enters or replaces a user's password in the table the registrar checks.
    bool set_password(const std::string& user, const std::string& password) const;
    // kamcmd ul.dump: the registered locations.
    std::string locations() const;
    std::string output() const;

    // The same operations on a registrar started elsewhere: kamcmd on its control socket.
    static bool set_password_at(const std::string& control, const std::string& user, const std::string& password);
    static std::string config_file();

private:
    std::string kamcmd(const std::string& command) const;

    std::string folder_;
    std::string control_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace peers
