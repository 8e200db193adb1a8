#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "talkpane/worker_threads.h"
#include "talkpane_test_support.h"
#include "test_helpers.h"
#include "view_fixture.h"

namespace view_test {

// A view window whose bridge (`Im`, a counting_im) tells 2026-12-18 12:00 Shanghai time, the
// local time zone of the test.
template <class Im>
class ClockedViewWindow : public ViewWindow {
protected:
    void SetUp() override {
        ViewWindow::SetUp();
        setenv("TZ", "Asia/Shanghai", 1);
        tzset();
        base_ = static_cast<uint64_t>(local_epoch(2026, 12, 18, 12, 0));
        im_.now = static_cast<int64_t>(base_) * 1000000;
        wanted_.im = &im_;
        scope_ = std::make_unique<services_scope>(wanted_);
    }
    void TearDown() override {
        // The view's download workers read the services: they end before the services go back.
        qel::talkpane::worker_threads().join_all();
        scope_.reset();
        ViewWindow::TearDown();
    }

    uint64_t base_ = 0;
    Im im_;
    qel::talkpane::plugin_services wanted_;
    std::unique_ptr<services_scope> scope_;
};

}  // namespace view_test
