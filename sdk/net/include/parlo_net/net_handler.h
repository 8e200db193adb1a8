#pragma once

#include <atomic>

namespace parlo::network {

// The long connection's processing. It is started at login and stopped at logout and shutdown;
// once the SDK is shut down it does not start again.
class NetHandler {
public:
    virtual ~NetHandler() = default;

    // False (and logged) after the SDK was shut down.
    bool startProcess();
    // Marks the processing stopped when it runs; nothing otherwise.
    void stopProcess();
    bool isRunning() const { return running_; }

private:
    std::atomic<bool> running_{false};
};

extern NetHandler netHandler;

}  // namespace parlo::network
