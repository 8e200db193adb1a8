#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "interface/idll.h"
#include "interface/module_exports.h"

namespace {

std::atomic<int> next_generation{1};

// A module object that lets a test act in the moment its count has just reached 0.
class probe_object : public qel::kx::idll {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"idll.probe.dll"; }
    const wchar_t* file_name() override { return L"probe.dll"; }
    int32_t dec_ref() override {
        const int32_t count = idll::dec_ref();
        if (count == 0 && at_zero) at_zero();
        return count;
    }

    const int generation = next_generation++;
    static inline std::function<void()> at_zero;
};

// The library's slot lock, counting the callers that found it taken and had to wait.
class counting_slot_lock {
public:
    void lock() {
        if (lock_.try_lock()) return;
        ++held_up;
        lock_.lock();
    }
    void unlock() { lock_.unlock(); }

    static inline std::atomic<int> held_up{0};

private:
    std::recursive_mutex lock_;
};

using single = qel::kx::single_module_object<probe_object, counting_slot_lock>;

TEST(ModuleObject, CreateNeverHandsOutTheObjectItsLastReleaseDeletes) {
    auto* first = static_cast<probe_object*>(single::create());
    const int dying = first->generation;
    std::future<int> created;
    std::thread creator;
    probe_object::at_zero = [&] {
        probe_object::at_zero = nullptr;
        std::packaged_task<int()> task(
            [] { return static_cast<probe_object*>(single::create())->generation; });
        created = task.get_future();
        const int held_before = counting_slot_lock::held_up;
        creator = std::thread(std::move(task));
        // Either the create is held up by this release, or it got through and handed out this
        // dying object.
        while (counting_slot_lock::held_up == held_before &&
               created.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            std::this_thread::yield();
    };
    first->release();
    creator.join();
    EXPECT_NE(created.get(), dying);
    single::destroy();
}

}  // namespace
