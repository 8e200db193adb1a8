#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace bench {

// One condition-variable hand-off of a value: what every stage of the floor's chain does, and how
// the long connection's caller waits for its reply, so both sides wait alike.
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

// The floor of a round trip through the long connection's thread layout: the caller hands a
// token to a thread, that one to the next and so on back to the caller, one hand-off each and no
// other work. With `threads` helpers a round trip is threads + 1 hand-offs.
class HandOffChain {
public:
    explicit HandOffChain(int threads);
    ~HandOffChain();
    HandOffChain(const HandOffChain&) = delete;
    HandOffChain& operator=(const HandOffChain&) = delete;

    // One pass of the token around the chain; returns when it is back.
    void pass();

private:
    // stages_[i] is waited on by helper i; the last one by the caller.
    std::vector<HandOff> stages_;
    std::vector<std::thread> helpers_;
};

}  // namespace bench
