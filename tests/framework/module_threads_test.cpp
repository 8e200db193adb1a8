// A module's threads: cancelled and ended within a bound, or left running and said so; and a
// download's temporary file beside its target.
#include "framework/module_threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

#include <dlfcn.h>

#include "framework/partial_file.h"
#include "hang_guard.h"
#include "keeper_probe.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

using namespace std::chrono_literals;
using qel::kx::utility::module_threads;
namespace fs = std::filesystem;

// A worker blocked until its cancel: the end cancels it and joins it within the limit, and a
// canceller added while the end runs is run at once.
TEST(ModuleThreads, TheEndCancelsTheWorkAndJoinsIt) {
    module_threads threads;
    std::mutex lock;
    std::condition_variable changed;
    bool cancelled = false;
    const uint64_t key = threads.add_canceller([&] {
        std::lock_guard hold(lock);
        cancelled = true;
        changed.notify_all();
    });
    std::atomic<bool> started{false};
    threads.start([&] {
        started = true;
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return cancelled; });
    });
    EXPECT_TRUE(threads.end_all());
    EXPECT_TRUE(started);
    threads.remove_canceller(key);
    // Without cancellers nothing is run at the end; work still ends and is joined.
    std::atomic<int> runs{0};
    for (int i = 0; i < 3; ++i) threads.start([&] { ++runs; });
    threads.join_all();
    EXPECT_EQ(runs, 3);
}

// A worker that does not end within the limit (whatever it waits for) is left running: the end
// returns, and says so.
TEST(ModuleThreads, AWorkerPastTheLimitIsLeftRunningAndTheEndSaysSo) {
    module_threads threads;
    threads.set_end_limit(0ms);
    std::promise<void> go;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // What the left thread registers once the end returned is cancelled at once: its work is past
    // its keeper's end.
    std::atomic<bool> cancelled_late{false};
    threads.start([going = go.get_future().share(), done, &threads, &cancelled_late] {
        going.wait();
        threads.remove_canceller(threads.add_canceller([&cancelled_late] { cancelled_late = true; }));
        done->set_value();
    });
    std::future<bool> ended = std::async(std::launch::async, [&threads] { return threads.end_all(); });
    const bool returned = ended.wait_for(hang_guard::limit(20s)) == std::future_status::ready;
    go.set_value();
    finished.wait();
    ASSERT_TRUE(returned) << "the end waited past its limit";
    EXPECT_FALSE(ended.get()) << "a worker was left running";
    EXPECT_TRUE(cancelled_late) << "the left thread's later transfer ran on";

    threads.start([] {});
    threads.set_end_limit(module_threads::default_end_limit);
    EXPECT_TRUE(threads.end_all());
}

// A transfer that runs until cancelled, or, when `heeds_cancel` is false, until `finish`.
class blocking_transfer final : public probe_transfer {
public:
    explicit blocking_transfer(bool heeds_cancel) : heeds_cancel_(heeds_cancel) {}
    void run() override {
        std::unique_lock hold(lock_);
        running_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return finished_ || (heeds_cancel_ && cancelled_); });
    }
    void cancel() override {
        std::lock_guard hold(lock_);
        cancelled_ = true;
        changed_.notify_all();
    }
    void release() override {
        std::lock_guard hold(lock_);
        released_ = true;
        changed_.notify_all();
    }
    void finish() {
        std::lock_guard hold(lock_);
        finished_ = true;
        changed_.notify_all();
    }
    bool wait_running() { return wait_for([this] { return running_; }); }
    bool wait_released() { return wait_for([this] { return released_; }); }
    bool cancelled() {
        std::lock_guard hold(lock_);
        return cancelled_;
    }

private:
    template <class State>
    bool wait_for(State state) {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, hang_guard::limit(10s), state);
    }
    const bool heeds_cancel_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool running_ = false, cancelled_ = false, released_ = false, finished_ = false;
};

// Another module loaded as the host loads plug-ins, with its own copy of the framework.
struct keeper_probe {
    keeper_probe() : library(dlopen(test_folders::test_bin("/framework_keeper_probe.dll"), RTLD_NOW | RTLD_LOCAL)) {
        if (library) run = reinterpret_cast<probe_run_transfer_fn>(dlsym(library, "probe_run_transfer"));
    }
    void* library;
    probe_run_transfer_fn run = nullptr;
};

// Work this keeper started runs another module's code, which holds its client naming its own
// keeper: this keeper's end cancels it, and the thread ends within the bound.
TEST(ModuleThreads, TheStartersEndCancelsAClientHeldInAnotherModulesCode) {
    keeper_probe probe;
    ASSERT_NE(probe.run, nullptr) << dlerror();
    module_threads starter;
    starter.set_end_limit(hang_guard::limit(5s));
    blocking_transfer transfer(true);
    starter.start([&] { probe.run(&transfer); });
    ASSERT_TRUE(transfer.wait_running());
    EXPECT_TRUE(starter.end_all()) << "the thread did not end";
    EXPECT_TRUE(transfer.cancelled());
    EXPECT_TRUE(transfer.wait_released());
}

// A thread the end left running in another module's code: that module stays mapped when its
// loader lets it go, and the thread comes back through it.
TEST(ModuleThreads, AModuleALeftThreadRunsInStaysMapped) {
    keeper_probe probe;
    ASSERT_NE(probe.run, nullptr) << dlerror();
    const std::string path = test_folders::test_bin("/framework_keeper_probe.dll");
    blocking_transfer transfer(false);
    std::promise<void> back;
    {
        module_threads starter;
        starter.set_end_limit(0ms);
        starter.start([&] {
            probe.run(&transfer);
            back.set_value();
        });
        ASSERT_TRUE(transfer.wait_running());
        EXPECT_FALSE(starter.end_all());
    }
    dlclose(probe.library);
    const bool mapped = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD) != nullptr;
    // Without it the thread would come back into unmapped code.
    ASSERT_TRUE(mapped) << "the module a left thread runs in was unmapped";
    transfer.finish();
    ASSERT_TRUE(transfer.wait_released());
    ASSERT_EQ(back.get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
}

// A thread the end left running in the transfer of another module's client, held here: that
// module stays mapped too.
TEST(ModuleThreads, TheModuleOfAClientALeftThreadRunsStaysMapped) {
    keeper_probe probe;
    ASSERT_NE(probe.run, nullptr) << dlerror();
    const auto client = reinterpret_cast<probe_client_fn>(dlsym(probe.library, "probe_client"));
    const auto wait_running = reinterpret_cast<probe_step_fn>(dlsym(probe.library, "probe_wait_client_running"));
    const auto finish = reinterpret_cast<probe_step_fn>(dlsym(probe.library, "probe_finish_client"));
    ASSERT_TRUE(client && wait_running && finish);
    const std::string path = test_folders::test_bin("/framework_keeper_probe.dll");
    std::promise<void> back;
    {
        module_threads starter;
        starter.set_end_limit(0ms);
        starter.start([&] {
            const qel::kx::utility::cancelled_at_end<probe_transfer> held(starter, client());
            held->run();
            back.set_value();
        });
        wait_running();
        EXPECT_FALSE(starter.end_all());
    }
    dlclose(probe.library);
    ASSERT_NE(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the client's module was unmapped";
    finish();
    ASSERT_EQ(back.get_future().wait_for(hang_guard::limit(10s)), std::future_status::ready);
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary file lies beside the target and replaces it only on commit; otherwise the target
// stays as it was and nothing is left beside it.
TEST(PartialFile, OnlyACommitReplacesTheTarget) {
    TempFolder folder;
    const fs::path target = folder.path() / "kept.txt";
    std::ofstream(target) << "before";
    {
        qel::kx::utility::partial_file partial(target.string());
        FILE* file = partial.open();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(fs::path(partial.temporary_path()).parent_path(), folder.path());
        std::fputs("half", file);
    }
    EXPECT_EQ(read_all(target), "before");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    qel::kx::utility::partial_file partial(target.string());
    std::fputs("after", partial.open());
    EXPECT_TRUE(partial.commit());
    EXPECT_EQ(read_all(target), "after");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(qel::kx::utility::partial_file((folder.path() / "missing" / "x").string()).open(), nullptr);
}

}  // namespace
