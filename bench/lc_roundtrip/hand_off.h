#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace bench {

// One condition-variable hand-off of a value: how the long connection's threads pass a packet on
// and how its caller waits for the reply, so the floor's hops and the connection wait alike.
class HandOff {
public:
    void give(int value);
    // The value given, or nothing once `limit` passed or the hand-off was stopped.
    std::optional<int> take(std::chrono::milliseconds limit = std::chrono::hours(1));
    void stop();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<int> value_;
    bool stopping_ = false;
};

}  // namespace bench
