#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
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

using single = qel::kx::single_module_object<probe_object>;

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
        creator = std::thread(std::move(task));
        // A create that gets through now would hand out this dying object.
        created.wait_for(std::chrono::milliseconds(100));
    };
    first->release();
    creator.join();
    EXPECT_NE(created.get(), dying);
    single::destroy();
}

}  // namespace
