#include "recstore/write_thread.h"

#include "interface/log_interface.h"
#include "winport/clock.h"

namespace recstore {
namespace {

winport::Clock::steady_time now() {
    return winport::clock().steady_now();
}

std::function<void()>& between_statements_hook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void set_between_statements_hook(std::function<void()> hook) {
    between_statements_hook() = std::move(hook);
}

write_thread::write_thread(const wchar_t* log_name, const wchar_t* source, isqlite3_db* const& main_database,
                           write_timing timing)
    : main_database_(main_database), log_name_(log_name), source_(source), timing_(timing) {}

write_thread::~write_thread() {
    stop();
}

bool write_thread::post(qel::data::thrd_data_t* item) {
    if (!item) return false;
    {
        std::lock_guard guard(queue_lock_);
        queue_.emplace_back(item);
        ++posted_;
    }
    wake_.set();
    return true;
}

bool write_thread::drain(std::chrono::milliseconds limit) {
    uint64_t target = 0;
    {
        std::lock_guard guard(queue_lock_);
        target = posted_;
    }
    wake_.set();
    std::unique_lock guard(done_lock_);
    return done_changed_.wait_for(guard, limit, [&] { return done_ >= target || !running_; }) &&
           done_ >= target;
}

void write_thread::signal_stop() {
    WorkerThreadsEx::signal_stop();
    stop_wake_.set();
    wake_.set();
}

void write_thread::run(qel::kx::utility::thread_start_info*) {
    auto last_batch_end = now();
    while (!stopping()) {
        wake_.wait_for(timing_.wake_period);
        if (stopping()) break;
        const auto since = now() - last_batch_end;
        if (since <= timing_.batch_gap) {
            stop_wake_.wait_for(timing_.batch_gap - since);
            if (stopping()) break;
        }
        if (run_queued()) last_batch_end = now();
    }
    // Writes that were accepted are not lost at shutdown: the last of them run now.
    run_queued();
    std::lock_guard guard(done_lock_);
    running_ = false;
    done_changed_.notify_all();
}

std::vector<write_thread::item_ptr> write_thread::take_all() {
    std::lock_guard guard(queue_lock_);
    if (queue_.empty()) {
        if (!stopping()) wake_.reset();
        return {};
    }
    std::vector<item_ptr> batch(std::make_move_iterator(queue_.begin()),
                                std::make_move_iterator(queue_.end()));
    queue_.clear();
    return batch;
}

bool write_thread::run_queued() {
    std::vector<item_ptr> batch = take_all();
    if (batch.empty()) return false;
    uint32_t statements = 0;
    for (const auto& item : batch) statements += item->list ? static_cast<uint32_t>(item->list->size()) : 1;
    const auto started = now();
    {
        qel::data::AutoTransaction transaction(main_database_);
        for (auto& item : batch) {
            run_item(*item);
            item.reset();
        }
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(now() - started).count();
    log_interface::instance()->write(QEL_BUG | QEL_LM_INFO, source_, __LINE__,
                                     L"%ls execute sql times: %lld milliseconds, sql count: %u", log_name_,
                                     static_cast<long long>(spent), statements);
    finish(batch.size());
    return true;
}

void write_thread::finish(std::size_t item_count) {
    std::lock_guard guard(done_lock_);
    done_ += item_count;
    done_changed_.notify_all();
}

bool write_thread::has_database(isqlite3_db* database, const qel::data::thrd_data_t& item) {
    if (database) return true;
    log_drop(item, L"its database is not open");
    return false;
}

void write_thread::log_drop(const qel::data::thrd_data_t& item, const wchar_t* reason) {
    log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, source_, __LINE__,
                                     L"%ls drops a write of type %d: %ls", log_name_, item.type, reason);
}

void write_thread::run_single(isqlite3_db* database, qel::data::thrd_data_t& item) {
    if (has_database(database, item)) database->execDML(item.text.c_str());
}

void write_thread::run_list(isqlite3_db* database, qel::data::thrd_data_t& item) {
    if (!has_database(database, item) || !item.list) return;
    for (item.list->move_first(); !item.list->is_end(); item.list->move_next())
        database->execDML(item.list->get());
}

void write_thread::run_list_atomically(isqlite3_db* database, qel::data::thrd_data_t& item) {
    if (!has_database(database, item) || !item.list) return;
    if (!database->BeginTransaction()) {
        log_drop(item, L"its transaction did not begin");
        return;
    }
    bool done = true;
    for (item.list->move_first(); done && !item.list->is_end(); item.list->move_next()) {
        const wchar_t* sql = item.list->get();
        done = sql && database->execDML(sql) >= 0;
        if (done && between_statements_hook()) between_statements_hook()();
    }
    if (done && database->CommitTransaction()) return;
    database->RollbackTransaction();
    log_drop(item, L"a statement failed, none of them stays");
}

}  // namespace recstore
