#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

#include "parlo_core/log.h"

namespace clients_test {

// Holds the worker at its first log line under `function` until the test has acted.
class PauseAtLine final : public parlo::log::Appender {
public:
    explicit PauseAtLine(std::string function) : function_(std::move(function)) {
        parlo::log::ensureLogger().addAppender(this);
    }
    ~PauseAtLine() override {
        release();
        parlo::log::ensureLogger().removeAppender(this);
    }

    void write(const parlo::log::Record& record) override {
        if (record.function != function_) return;
        std::unique_lock lock(mutex_);
        if (reached_) return;
        reached_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    }

    bool waitReached() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return reached_; });
    }

    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    const std::string function_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

}  // namespace clients_test
