#pragma once

#include <atomic>

namespace parlo::service::enter {

// The user's enterprises, in its least form until the directory requests are built: only the
// flag that sends the next read to the server.
class GetUserEnters {
public:
    static void setNeedServerPull(bool need) { needServerPull.store(need); }
    static bool isNeedServerPull() { return needServerPull.load(); }

private:
    static inline std::atomic<bool> needServerPull{false};
};

}  // namespace parlo::service::enter
