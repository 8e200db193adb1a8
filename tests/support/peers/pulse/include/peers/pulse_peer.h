#pragma once

#include <string>
#include <sys/types.h>

namespace peers {

// A private PulseAudio server with the sink "test_sink" and the source "test_source" (null
// devices: no sound hardware needed). While it lives, PULSE_SERVER names it, so libpulse's
// clients of this process reach it and no other server.
class pulse_peer {
public:
    pulse_peer();
    ~pulse_peer();
    pulse_peer(const pulse_peer&) = delete;
    pulse_peer& operator=(const pulse_peer&) = delete;

    // The server answers on its socket.
    bool started() const { return ready_; }
    // The server's log (its standard error).
    std::string output() const;

private:
    std::string folder_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace peers
