#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace parlo::network {

// A run of replies that the receive thread completes inside one write of the store (the
// transaction `ConnectionServices::openWriteBatch` opens). What a completion tells the
// application about its own writes waits until that write has ended, so an application told
// that a row is stored finds it after a crash.
class WriteBatch {
public:
    using Clock = std::chrono::steady_clock;

    // Holds `transaction` (null: each completion writes on its own) and is the batch of this
    // thread until it ends.
    explicit WriteBatch(std::shared_ptr<void> transaction);
    // Runs the closing steps, ends the write, then runs the reports held back, each in the order
    // they came.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    Clock::duration age() const { return Clock::now() - opened_; }

private:
    friend void afterWriteBatch(std::function<void()> report);
    friend void beforeWriteBatchEnds(const void* key, std::function<void()> step);

    std::shared_ptr<void> transaction_;
    Clock::time_point opened_;
    std::vector<std::pair<const void*, std::function<void()>>> closingSteps_;
    std::vector<std::function<void()>> reports_;
    WriteBatch* outer_;
};

// Runs `step` inside the write batch of the calling thread as its last write, once however often
// it is asked with the same `key` in that batch; at once when the thread has none or its batch
// holds no write (each completion writing on its own). What the
// completions of a batch would each write again (a conversation's range moved on by every send)
// is written once there.
void beforeWriteBatchEnds(const void* key, std::function<void()> step);

// Runs `report` once the write batch of the calling thread has ended; at once when the thread
// has none.
void afterWriteBatch(std::function<void()> report);

}  // namespace parlo::network
