/*
 * Collects what a capture sends out, for a test to compare: the host's sink appends end events
 * under a lock, and the event centre's handler appends begin events to a plain list. SetUp joins
 * both lists to process-wide objects and TearDown undoes that, so a derived fixture that overrides
 * either must call it too.
 */
#pragma once

// A fixture for the screen-capture entry: a host that records the system events it is handed,
// registered as popkit's host, and the begin events of the toolkit's global event centre.
#include <QString>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <uilib/event_center.h>
#include <vector>

#include "fake_host.h"
#include "interface/event_ids.h"
#include "popkit/capture_screen_impl.h"
#include "popkit/plugin_services.h"

namespace popkit_test {

struct host_event {
    int32_t type;
    int32_t id;
    intptr_t wparam;
    bool operator==(const host_event&) const = default;
};

class capture_recorder : public ::testing::Test {
protected:
    void SetUp() override {
        host_.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param*) {
                std::lock_guard hold(lock_);
                ends_.push_back({type, id, wparam});
            });
        qel::popkit::services().host = &host_;
        UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::events::EVT_CAPTURE_SCREEN_BEGIN,
                                                        &on_begin_);
    }
    void TearDown() override {
        // finish() comes first: a request still running may reach the host, so it has to end
        // before the host pointer is cleared and host_ is destroyed.
        capture().finish();
        UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::events::EVT_CAPTURE_SCREEN_BEGIN, &on_begin_);
        qel::popkit::services().host = nullptr;
        // The capture object is a singleton that outlives the test; its path and bound are put
        // back so that the next test doesn't inherit them.
        capture().set_library_path({});
        capture().set_hide_bound(std::chrono::milliseconds(2000));
    }
    static qel::popkit::capture_screen_impl& capture() {
        return qel::popkit::capture_screen_impl::instance();
    }
    static void use_library(const char* path) {
        capture().set_library_path(QString::fromUtf8(path).toStdWString());
    }
    // Returns a copy made under the lock, so a test can poll it while events still arrive.
    std::vector<host_event> ends() {
        std::lock_guard hold(lock_);
        return ends_;
    }
    const std::vector<uintptr_t>& begins() const { return begins_; }

private:
    fake_host host_;
    std::mutex lock_;
    std::vector<host_event> ends_;
    std::vector<uintptr_t> begins_;
    UiLib::EventHandler on_begin_ = [this](UiLib::EventArgs& args) { begins_.push_back(args.wParam); };
};

}  // namespace popkit_test
