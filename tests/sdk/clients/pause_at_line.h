#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "clients_test_support.h"
#include "hang_guard.h"
#include "parlo_core/log.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {

// Holds each worker at its first log line under `function` (holding `text`, when given) until the
// test has acted; a worker reaching it after the release goes on.
class PauseAtLine final : public parlo::log::Appender {
public:
    explicit PauseAtLine(std::string function, std::string text = {})
        : function_(std::move(function)), text_(std::move(text)) {
        parlo::log::ensureLogger().addAppender(this);
    }
    ~PauseAtLine() override {
        release();
        parlo::log::ensureLogger().removeAppender(this);
    }

    void write(const parlo::log::Record& record) override {
        if (record.function != function_ || record.message.find(text_) == std::string::npos) return;
        std::unique_lock lock(mutex_);
        if (released_) return;
        ++reached_;
        changed_.notify_all();
        changed_.wait_for(lock, hang_guard::limit(std::chrono::seconds(10)), [&] { return released_; });
    }

    // Whether `workers` workers in all are held.
    bool waitReached(std::size_t workers = 1) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, hang_guard::limit(std::chrono::seconds(10)),
                                 [&] { return reached_ >= workers; });
    }

    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    const std::string function_;
    const std::string text_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t reached_ = 0;
    bool released_ = false;
};

// Starts a request with `start` (its id returned), cancels it while its worker is held at its
// completion line `function` (its reply already read), and gives the one record it delivered.
template <class Start>
std::shared_ptr<parlo::service::result::BaseResult> cancelledAfterItsReply(const std::string& function,
                                                                           const Deliveries& deliveries,
                                                                           Start start) {
    PauseAtLine pause(function);
    const std::uint32_t reqid = start();
    EXPECT_NE(reqid, 0u);
    EXPECT_TRUE(pause.waitReached());
    parlo::manager::serviceCenterMgr.cancelTask(reqid);
    pause.release();
    EXPECT_TRUE(deliveries.waitFor(1));
    return deliveries.only<parlo::service::result::BaseResult>();
}

}  // namespace clients_test
