#include "framework/worker_threads.h"

#include <chrono>
#include <system_error>

namespace qel::kx::utility {
namespace {

void thread_main(thread_start_info* info) {
    WorkerThreads* owner = info->owner;
    if (!owner->on_thread_begin(info)) return;
    owner->run(info);
    owner->on_thread_end(info);
}

}  // namespace

WorkerThreads::~WorkerThreads() {
    join_all();
}

int WorkerThreads::stop() {
    if (!started_) return 1;
    signal_stop();
    join_all();
    return 1;
}

int WorkerThreads::on_thread_begin(thread_start_info*) {
    return 1;
}

int WorkerThreads::on_thread_end(thread_start_info*) {
    return 1;
}

void WorkerThreads::signal_stop() {}

void WorkerThreads::clear_stop() {}

int WorkerThreads::start(int count) {
    stop();
    clear_stop();
    count_ = count > 0 ? count : 0;
    records_ = std::make_unique<thread_start_info[]>(static_cast<size_t>(count_));
    threads_.reserve(static_cast<size_t>(count_));
    started_ = true;
    for (int32_t i = 0; i < count_; ++i) {
        records_[i] = thread_start_info{i, this, 0};
        try {
            threads_.emplace_back(thread_main, &records_[i]);
        } catch (const std::system_error&) {
            break;
        }
    }
    return 1;
}

void WorkerThreads::join_all() {
    for (auto& thread : threads_) thread.join();
    threads_.clear();
    records_.reset();
    count_ = 0;
    started_ = false;
}

void WorkerThreadsEx::signal_stop() {
    stop_flag_.store(1);
}

void WorkerThreadsEx::clear_stop() {
    stop_flag_.store(0);
}

bool CCommonEvent::Set() {
    event_.set();
    return true;
}

bool CCommonEvent::Reset() {
    event_.reset();
    return true;
}

bool CCommonEvent::Wait(int32_t timeout_ms) {
    if (timeout_ms < 0) {
        event_.wait();
        return true;
    }
    return event_.wait_for(std::chrono::milliseconds(timeout_ms));
}

}  // namespace qel::kx::utility
