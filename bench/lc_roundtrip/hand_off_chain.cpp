/*
 * Passes a token through a row of one-slot hand-offs: each helper thread takes from its own stage
 * and gives to the next, and the caller takes from the last.
 */
#include "hand_off_chain.h"

namespace bench {

void HandOff::give(int value) {
    std::lock_guard lock(mutex_);
    value_ = value;
    changed_.notify_one();
}

std::optional<int> HandOff::take(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [&] { return value_.has_value() || stopping_; });
    std::optional<int> taken;
    // Swapping empties the slot, so a value is taken once; one given before a stop is still
    // delivered.
    taken.swap(value_);
    return taken;
}

void HandOff::stop() {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    changed_.notify_one();
}

HandOffChain::HandOffChain(int threads) : stages_(static_cast<std::size_t>(threads) + 1) {
    for (int i = 0; i < threads; ++i)
        helpers_.emplace_back([this, i] {
            while (const std::optional<int> token = stages_[i].take()) stages_[i + 1].give(*token);
        });
}

HandOffChain::~HandOffChain() {
    // The last stage has no helper.
    for (std::size_t i = 0; i + 1 < stages_.size(); ++i) stages_[i].stop();
    for (auto& helper : helpers_) helper.join();
}

void HandOffChain::pass() {
    stages_.front().give(1);
    stages_.back().take();
}

}  // namespace bench
