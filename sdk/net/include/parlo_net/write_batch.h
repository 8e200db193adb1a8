#pragma once

#include <chrono>
#include <functional>
#include <memory>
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
    // Ends the write, then runs the reports held back, in the order they came.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    Clock::duration age() const { return Clock::now() - opened_; }

private:
    friend void afterWriteBatch(std::function<void()> report);

    std::shared_ptr<void> transaction_;
    Clock::time_point opened_;
    std::vector<std::function<void()>> reports_;
    WriteBatch* outer_;
};

// Runs `report` once the write batch of the calling thread has ended; at once when the thread
// has none.
void afterWriteBatch(std::function<void()> report);

}  // namespace parlo::network
