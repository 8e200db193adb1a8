#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

// The floor of a round trip through the long connection's thread layout: the caller hands a
// token to a thread, that one to the next and so on back to the caller, with one mutex and
// condition variable per hand-off and no other work. With `threads` helpers a round trip is
// threads + 1 hand-offs.
class HandOffChain {
public:
    explicit HandOffChain(int threads);
    ~HandOffChain();
    HandOffChain(const HandOffChain&) = delete;
    HandOffChain& operator=(const HandOffChain&) = delete;

    // One pass of the token around the chain; returns when it is back.
    void pass();

private:
    struct Stage {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = false;
        bool stopping = false;
    };
    static void give(Stage& stage);
    // False once the chain stops.
    static bool take(Stage& stage);

    // stages_[i] is waited on by helper i; the last one by the caller.
    std::vector<Stage> stages_;
    std::vector<std::thread> helpers_;
};

}  // namespace bench
