#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

#include "hang_guard.h"
#include "parlo_net/engine_timings.h"

namespace {

using namespace std::chrono_literals;
using parlo::manager::EngineTimings;
using parlo::manager::engineTimings;
using parlo::manager::setEngineTimings;

// Each thread keeps a copy of the timings of its own: a change is seen by the next read on every
// thread, one that read them before it included.
TEST(EngineTimings, AChangeIsSeenByTheNextReadOfAThreadThatReadThemBefore) {
    const EngineTimings shipped = engineTimings();
    std::promise<std::chrono::milliseconds> before;
    std::promise<void> changed;
    std::promise<std::chrono::milliseconds> after;
    std::thread reader([&] {
        before.set_value(engineTimings().keepAlive);
        changed.get_future().wait();
        after.set_value(engineTimings().keepAlive);
    });
    auto first = before.get_future();
    auto second = after.get_future();
    ASSERT_EQ(first.wait_for(hang_guard::limit(5s)), std::future_status::ready);
    EXPECT_EQ(first.get(), shipped.keepAlive);
    EngineTimings shorter = shipped;
    shorter.keepAlive = shipped.keepAlive / 2;
    setEngineTimings(shorter);
    changed.set_value();
    const bool read = second.wait_for(hang_guard::limit(5s)) == std::future_status::ready;
    reader.join();
    ASSERT_TRUE(read);
    EXPECT_EQ(second.get(), shorter.keepAlive);
    EXPECT_EQ(engineTimings().keepAlive, shorter.keepAlive);
    setEngineTimings(shipped);
    EXPECT_EQ(engineTimings().keepAlive, shipped.keepAlive);
}

}  // namespace
