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
// The write of the store a batch holds open.
class BatchWrite {
public:
    virtual ~BatchWrite() = default;
    // Ends the write; true only when what was written inside it reached the store.
    virtual bool commit() = 0;
};

class WriteBatch {
public:
    using Clock = std::chrono::steady_clock;
    // `stored`: whether the writes of the completion that handed the report in are in the store.
    using Report = std::function<void(bool stored)>;

    // Holds `write` (null: each completion writes on its own) and is the batch of this thread
    // until it ends.
    explicit WriteBatch(std::unique_ptr<BatchWrite> write);
    // Runs the closing steps, ends the write, then runs the reports held back, each in the order
    // they came, each told whether the write reached the store.
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    Clock::duration age() const { return Clock::now() - opened_; }
    // Whether a completion of the batch asked for a reply the batch may take in, since the last
    // time this was asked; asking clears it.
    bool takeAwaitedReply() { return std::exchange(replyAwaited_, false); }

private:
    friend void afterWriteBatch(Report report);
    friend void beforeWriteBatchEnds(const void* key, std::function<void()> step);
    friend void awaitReplyInWriteBatch();

    std::unique_ptr<BatchWrite> write_;
    Clock::time_point opened_;
    std::vector<std::pair<const void*, std::function<void()>>> closingSteps_;
    std::vector<Report> reports_;
    WriteBatch* outer_;
    bool replyAwaited_ = false;
};

// Runs `step` inside the write batch of the calling thread as its last write, once however often
// it is asked with the same `key` in that batch; at once when the thread has none or its batch
// holds no write (each completion writing on its own). What the
// completions of a batch would each write again (a conversation's range moved on by every send)
// is written once there.
void beforeWriteBatchEnds(const void* key, std::function<void()> step);

// A completion of the calling thread's batch has just asked for a reply of its kind (the next
// history page, asked as this one's reply came): the batch stays open a little for it, so the two
// share one commit. Nothing when the thread has no batch.
void awaitReplyInWriteBatch();

// Runs `report` once the write batch of the calling thread has ended, told whether its write
// reached the store (a failed commit took the completion's rows with it); at once when the
// thread has none. Told true when there is no write to fail: each completion's own write then
// decides.
void afterWriteBatch(WriteBatch::Report report);

}  // namespace parlo::network
