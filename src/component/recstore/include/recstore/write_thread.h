#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/worker_threads.h"
#include "interface/data_interface.h"
#include "winport/event.h"

namespace recstore {

// How often an idle worker wakes by itself, and the least time between the end of one batch and
// the start of the next, which lets writes that arrive close together share a transaction.
struct write_timing {
    std::chrono::milliseconds wake_period{2000};
    std::chrono::milliseconds batch_gap{50};
};

// For tests: runs after each statement of an item run by run_list_atomically, before the next
// one or the commit, where a test simulates a crash; empty for none. Set while no write runs.
void set_between_statements_hook(std::function<void()> hook);

// A write thread of the store: posted items are gathered into batches and each batch runs in one
// transaction on the thread's main database. One worker, so items run in posting order. When
// the thread stops, what is still queued runs as a last batch before the worker ends.
class write_thread : public qel::kx::utility::WorkerThreadsEx {
public:
    // `log_name` starts the timing line ("g_db_user"); `source` is the file the lines name.
    write_thread(const wchar_t* log_name, const wchar_t* source, isqlite3_db* const& main_database,
                 write_timing timing);
    ~write_thread() override;

    // Takes `item` over; false for null.
    bool post(qel::data::thrd_data_t* item);
    bool post(std::unique_ptr<qel::data::thrd_data_t> item) { return post(item.release()); }

    // For tests: wakes the worker and returns once every item posted before the call has run (or
    // been dropped); false when `limit` passed first or no worker runs.
    bool drain(std::chrono::milliseconds limit = std::chrono::seconds(10));

    void run(qel::kx::utility::thread_start_info* info) override;
    void signal_stop() override;

protected:
    // Runs one item on the database its type names.
    virtual void run_item(qel::data::thrd_data_t& item) = 0;

    // The item's text as one statement, or its list's statements in order, on `database`; an item
    // whose database is not there is dropped with a log line.
    void run_single(isqlite3_db* database, qel::data::thrd_data_t& item);
    void run_list(isqlite3_db* database, qel::data::thrd_data_t& item);
    // The list's statements in one transaction of `database`, which is not the batch's: all of
    // them or, when one fails (logged), none.
    void run_list_atomically(isqlite3_db* database, qel::data::thrd_data_t& item);
    // False, with the drop logged, when `database` is missing.
    bool has_database(isqlite3_db* database, const qel::data::thrd_data_t& item);
    // Logs that `item` is dropped and why (never its statements).
    void log_drop(const qel::data::thrd_data_t& item, const wchar_t* reason);

    isqlite3_db* const& main_database_;

private:
    using item_ptr = std::unique_ptr<qel::data::thrd_data_t>;

    // Takes every queued item, resetting the wake event when there is none.
    std::vector<item_ptr> take_all();
    // Runs what is queued as one batch; false when nothing was.
    bool run_queued();
    void finish(std::size_t item_count);

    const wchar_t* log_name_;
    const wchar_t* source_;
    const write_timing timing_;

    std::mutex queue_lock_;
    std::deque<item_ptr> queue_;
    uint64_t posted_ = 0;
    winport::Event wake_{winport::Event::Reset::manual};
    // Set only by a stop: the gap between batches sleeps on it.
    winport::Event stop_wake_{winport::Event::Reset::manual};

    std::mutex done_lock_;
    std::condition_variable done_changed_;
    uint64_t done_ = 0;
    // Until the worker ends; a drain then has nothing to wait for.
    bool running_ = true;
};

}  // namespace recstore
