// Calls of a view from worker threads reach the UI thread one per chat event 31, oldest first.
#include "talkpane/richtext/view_call_queue.h"

#include <future>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <uitest/ui_driver.h>
#include <vector>

#include "hang_guard.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "talkpane/event_router.h"
#include "talkpane/local_events.h"
#include "view_fixture.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

using ViewCallQueue = view_test::ViewWindow;

// Four workers and the UI thread each hand over 50 numbered calls. Order is promised only within
// one source, because the sources interleave freely.
TEST_F(ViewCallQueue, WorkersQueueAndEveryCallRunsOnceOnTheUiThreadInTheirOrder) {
    CViewCallQueue queue(view);
    // Only the UI thread touches `ran`: every call runs there.
    std::vector<std::pair<int, int>> ran;
    const std::thread::id ui = std::this_thread::get_id();
    bool off_ui = false;
    const auto call = [&](int source, int n) {
        // source and n are copied because they are parameters of the outer lambda and are gone by
        // the time a queued call runs. The rest is captured by reference and outlives the queue's
        // work.
        return [&, source, n] {
            off_ui |= std::this_thread::get_id() != ui;
            ran.emplace_back(source, n);
        };
    };
    constexpr int kThreads = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> workers;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // A false answer means queued and not lost, so it is counted here and compared with 4
            // * 50 = 200 below.
            for (int n = 0; n < kEach; ++n) refused += queue.RunOrQueue(call(t, n)) ? 0 : 1;
        });
    for (int n = 0; n < kEach; ++n) {
        EXPECT_TRUE(queue.RunOrQueue(call(kThreads, n))) << "the UI thread runs its own at once";
        // Pumping between the UI thread's own calls lets workers' calls run in the gaps, which
        // mixes the sources.
        uitest::pump_for(0);
    }
    // Joining before the final pump works only because RunOrQueue does not wait for the UI thread.
    // A queue that blocked its callers would hang here.
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(refused.load(), kThreads * kEach) << "a worker's call answers false";
    // All (4 + 1) * 50 = 250 calls must arrive.
    ASSERT_TRUE(uitest::pump_until([&] { return ran.size() == (kThreads + 1) * kEach; }));
    EXPECT_FALSE(off_ui);
    std::map<int, int> next;
    // The map starts each source at 0, so a skipped, repeated or swapped call shows up as a number
    // that differs from the expected one.
    for (const auto& [source, n] : ran) EXPECT_EQ(n, next[source]++) << "source " << source;
    EXPECT_EQ(queue.Pending(), 0u);
}

TEST_F(ViewCallQueue, AStrayEventOnlyLogsAndOtherViewsEventsAreLeft) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    CViewCallQueue queue(view);
    CViewCallQueue other(window.get());
    int ran = 0;
    // The join makes sure the call for the other view is queued before the stray event is posted.
    std::thread([&] { other.RunOrQueue([&] { ++ran; }); }).join();
    // This event names the first view, whose queue holds nothing.
    qel::talkpane::get_event_center().PostEvent(qel::talkpane::events::EVT_BUBBLE_ITEM_DEFERRED,
                                                reinterpret_cast<WPARAM>(view));
    EXPECT_TRUE(uitest::pump_until([&] { return ran == 1; }));
    EXPECT_EQ(ran, 1);
    // Exactly one line is expected: the stray event logs once, and the event meant for the other
    // view must not make this queue log as well.
    EXPECT_EQ(log->count(L"OnEventChangeMainInsertMsg() failed. m_lstInsertMsgFn is empty!"), 1);
    log_interface::instance()->detach();
}

TEST_F(ViewCallQueue, ACallRunsOutsideTheLockSoAWorkerItWaitsForCanQueue) {
    CViewCallQueue queue(view);
    bool inner_ran = false;
    // Starting from timeout makes the last check fail if the call never ran.
    std::future_status waited = std::future_status::timeout;
    std::thread worker;
    std::promise<void> queued;
    std::thread([&] {
        // Queued from a temporary thread, so that the outer call runs later, inside the pump
        // below, and not at once.
        queue.RunOrQueue([&] {
            // The chat core's lock held by a worker that queues a view call meanwhile.
            worker = std::thread([&] {
                queue.RunOrQueue([&] { inner_ran = true; });
                queued.set_value();
            });
            // The call blocks the UI thread until the worker has queued. If the queue's lock were
            // held during the call, the worker would stall, and the time limit turns that deadlock
            // into a failed check.
            waited = queued.get_future().wait_for(hang_guard::limit(std::chrono::seconds(5)));
        });
    }).join();
    const bool both_ran = uitest::pump_until([&] { return inner_ran; }, 10000);
    // The worker thread is created inside the queued call, so it can be joined only after the pump
    // has run that call.
    worker.join();
    EXPECT_TRUE(both_ran);
    EXPECT_EQ(waited, std::future_status::ready) << "the worker was held while the call ran";
}

}  // namespace
