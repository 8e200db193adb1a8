#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "ferlo_host/net_adapter_detect_svc.h"
#include "hang_guard.h"

using namespace ferlo;

namespace {

struct posted {
    bool main_center;
    int32_t wparam;
    bool operator==(const posted&) const = default;
};

struct fake_world {
    std::optional<bool> alive = true;
    std::atomic<bool> bound{true};
    std::atomic<int> bound_checks{0};
    std::optional<int32_t> presence;
    std::mutex lock;
    std::vector<posted> posts;
    std::atomic<int> probes{0};

    net_adapter_detect_svc::hooks hooks(std::chrono::milliseconds interval) {
        net_adapter_detect_svc::hooks wiring;
        wiring.network_alive = [this] {
            ++probes;
            return alive;
        };
        wiring.bound = [this] {
            ++bound_checks;
            return bound.load();
        };
        wiring.presence = [this] { return presence; };
        wiring.interval = [interval] { return interval; };
        wiring.post = [this](bool main_center, int32_t wparam) {
            std::lock_guard guard(lock);
            posts.push_back({main_center, wparam});
        };
        wiring.unbound_interval = interval;
        return wiring;
    }
};

}  // namespace

TEST(NetWatcher, OnePollTellsTheWindowsWhatChanged) {
    const struct {
        std::optional<bool> alive;
        std::optional<int32_t> presence;
        std::vector<posted> expected;
    } cases[] = {
        {true, 4, {{true, 1}, {false, 1}}},   // back while offline: quick login
        {false, 1, {{true, 0}, {false, 0}}},  // lost while online: disconnect
        {true, 1, {{false, 1}}},              // nothing changed for the main window
        {false, 4, {{false, 0}}},
        {true, std::nullopt, {{false, 1}}},  // before login only the login window hears
        {std::nullopt, 1, {}},               // the check failed: nothing
    };
    for (const auto& c : cases) {
        fake_world world;
        world.alive = c.alive;
        world.presence = c.presence;
        net_adapter_detect_svc watcher(world.hooks(std::chrono::hours(1)));
        watcher.detect_net_adapter_connect();
        EXPECT_EQ(world.posts, c.expected);
    }
}

TEST(NetWatcher, PollsOnlyOnceBoundAndStopsAtOnce) {
    fake_world world;
    world.bound = false;
    net_adapter_detect_svc watcher(world.hooks(std::chrono::milliseconds(5)));
    watcher.start(1);
    // Three rounds of the unbound wait have passed without a probe.
    while (world.bound_checks < 3) std::this_thread::yield();
    EXPECT_EQ(world.probes.load(), 0);
    world.bound = true;
    while (world.probes.load() < 3) std::this_thread::yield();
    watcher.stop();

    // A long interval does not delay the stop: the interval outlasts the wait for the stop, so
    // only a wake ends it in time (and the test ends anyway once the interval has passed).
    fake_world idle;
    net_adapter_detect_svc sleeper(idle.hooks(2 * hang_guard::kFloor));
    sleeper.start(1);
    while (idle.probes.load() < 1) std::this_thread::yield();
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        sleeper.stop();
        stopped = true;
    });
    EXPECT_TRUE(hang_guard::poll_until([&] { return stopped.load(); }, std::chrono::seconds(2)))
        << "the stop waited for the interval";
    stopper.join();
    EXPECT_EQ(idle.probes.load(), 1);
}

namespace {

// Time that moves only when the test says so; the watcher's waits end when it has moved far
// enough or when the watcher is stopped.
class manual_time {
public:
    void pause(std::chrono::milliseconds interval, winport::Event& stop) {
        std::unique_lock guard(lock_);
        asked_.push_back(interval);
        const std::chrono::milliseconds until = now_ + interval;
        changed_.notify_all();
        while (now_ < until) {
            guard.unlock();
            if (stop.wait_for(std::chrono::milliseconds(1))) return;
            guard.lock();
        }
    }
    void advance(std::chrono::milliseconds by) {
        std::lock_guard guard(lock_);
        now_ += by;
    }
    // Waits until the watcher is in its `count`th pause.
    void wait_for_pauses(size_t count) {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return asked_.size() >= count; });
    }
    std::vector<std::chrono::milliseconds> asked() {
        std::lock_guard guard(lock_);
        return asked_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::chrono::milliseconds now_{0};
    std::vector<std::chrono::milliseconds> asked_;
};

}  // namespace

TEST(NetWatcher, PollsOncePerConfiguredIntervalOfItsClock) {
    using std::chrono::seconds;
    fake_world world;
    manual_time time;
    net_adapter_detect_svc::hooks wiring = world.hooks(seconds(30));
    wiring.pause = [&](std::chrono::milliseconds interval, winport::Event& stop) {
        time.pause(interval, stop);
    };
    net_adapter_detect_svc watcher(std::move(wiring));
    watcher.start(1);
    time.wait_for_pauses(1);
    EXPECT_EQ(world.probes.load(), 1) << "the first poll comes at once";

    time.advance(seconds(29));
    time.advance(std::chrono::milliseconds(999));
    time.wait_for_pauses(1);
    EXPECT_EQ(world.probes.load(), 1) << "not before the interval has passed";
    time.advance(std::chrono::milliseconds(1));
    time.wait_for_pauses(2);
    EXPECT_EQ(world.probes.load(), 2);
    time.advance(seconds(30));
    time.wait_for_pauses(3);
    EXPECT_EQ(world.probes.load(), 3);
    watcher.stop();
    EXPECT_EQ(time.asked(), (std::vector<std::chrono::milliseconds>{seconds(30), seconds(30), seconds(30)}));
}
