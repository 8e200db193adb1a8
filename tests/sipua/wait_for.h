#pragma once

#include <chrono>
#include <thread>

// Polls `condition` every millisecond until it holds or `limit` of real time passed.
template <typename Condition>
bool wait_for(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
