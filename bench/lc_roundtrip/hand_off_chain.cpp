#include "hand_off_chain.h"

namespace bench {

HandOffChain::HandOffChain(int threads) : stages_(static_cast<std::size_t>(threads) + 1) {
    for (int i = 0; i < threads; ++i)
        helpers_.emplace_back([this, i] {
            while (take(stages_[i])) give(stages_[i + 1]);
        });
}

HandOffChain::~HandOffChain() {
    for (std::size_t i = 0; i + 1 < stages_.size(); ++i) {
        std::lock_guard lock(stages_[i].mutex);
        stages_[i].stopping = true;
        stages_[i].changed.notify_one();
    }
    for (auto& helper : helpers_) helper.join();
}

void HandOffChain::give(Stage& stage) {
    std::lock_guard lock(stage.mutex);
    stage.holding = true;
    stage.changed.notify_one();
}

bool HandOffChain::take(Stage& stage) {
    std::unique_lock lock(stage.mutex);
    stage.changed.wait(lock, [&] { return stage.holding || stage.stopping; });
    if (!stage.holding) return false;
    stage.holding = false;
    return true;
}

void HandOffChain::pass() {
    give(stages_.front());
    take(stages_.back());
}

}  // namespace bench
