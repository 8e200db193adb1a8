// A program that ends (std::exit) without shutting the SDK down while a task of the SDK's pool is
// still running: the pool stops before OpenSSL's own clean-up at exit, which the SDK's work relies
// on, also when OpenSSL was first used only after the pool's first task. And a program that stops
// the pool, or exits, from one of the pool's own threads (an application callback or a task).
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <thread>
#include <unistd.h>

#include "hang_guard.h"
#include "parlo_services/task_pool_mgr.h"

namespace {

using namespace std::chrono_literals;
using parlo::manager::taskPoolMgr;

// What the child process reports through its exit code.
enum ChildExit { clean = 0, cleanedUnderTheTask = 3, noTask = 4, digestFailed = 5, stopDidNotReturn = 6 };

std::atomic<bool> firstTaskRan{false};
std::atomic<bool> taskRunning{false};
std::atomic<bool> pastLateCleanUps{false};
std::atomic<bool> opensslCleanedUp{false};

// Polls (1 ms steps) until `done`; false when it did not come within the hang guard.
bool waitFor(const std::function<bool()>& done) {
    return hang_guard::poll_until(done, 5s, 1ms);
}

bool digestWorks() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    return EVP_Digest("abc", 3, digest, &size, EVP_sha256(), nullptr) == 1 && size == 32;
}

void exitWhileATaskUsesOpenSsl() {
    // The pool's first thread: the pool's stop at exit is registered now.
    taskPoolMgr.postTask([] { firstTaskRan = true; });
    if (!waitFor([] { return firstTaskRan.load(); })) _exit(noTask);
    // Registered after the pool's stop and before OpenSSL's first use, this step runs at exit
    // before the stop and after any clean-up OpenSSL would register at that use: once it ran, a
    // clean-up that comes before the stop has come.
    std::atexit([] { pastLateCleanUps = true; });
    // OpenSSL is used for the first time only now, as by a request after the SDK's first task.
    if (!digestWorks()) _exit(digestFailed);
    OPENSSL_atexit([] { opensslCleanedUp = true; });
    taskPoolMgr.postTask([] {
        taskRunning = true;
        if (!waitFor([] { return pastLateCleanUps.load(); })) _exit(noTask);
        if (opensslCleanedUp) _exit(cleanedUnderTheTask);
        if (!digestWorks()) _exit(digestFailed);
    });
    if (!waitFor([] { return taskRunning.load(); })) _exit(noTask);
    std::exit(clean);
}

TEST(TaskPoolMgrExitDeathTest, APoolTaskRunningAtExitEndsBeforeOpenSslCleansUp) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileATaskUsesOpenSsl(), testing::ExitedWithCode(clean), "");
}

// The pool's two kinds of thread: the one that runs the application's callbacks, and a worker.
using Post = void (*)(parlo::manager::TaskPoolMgr::Task);
const struct {
    const char* name;
    Post post;
} threadKinds[] = {
    {"IM-callback thread",
     [](parlo::manager::TaskPoolMgr::Task task) { taskPoolMgr.callbackByIM(std::move(task)); }},
    {"pool worker", [](parlo::manager::TaskPoolMgr::Task task) { taskPoolMgr.postTask(std::move(task)); }},
};

std::atomic<bool> stopReturned{false};

void stopFromThePoolsOwnThread(Post post) {
    post([] {
        taskPoolMgr.shutdown();
        stopReturned = true;
    });
    if (!waitFor([] { return stopReturned.load(); })) _exit(stopDidNotReturn);
    std::exit(clean);
}

std::atomic<bool> posted{false};

void exitFromThePoolsOwnThread(Post post) {
    // The exit waits until the poster has left the pool, whose objects the exit destroys.
    post([] {
        waitFor([] { return posted.load(); });
        std::exit(clean);
    });
    posted = true;
    // The exit ends this thread with the process; a process still here after the hang guard hung.
    std::this_thread::sleep_for(hang_guard::kFloor);
    _exit(stopDidNotReturn);
}

TEST(TaskPoolMgrExitDeathTest, AStopOrAnExitFromThePoolsOwnThreadEndsTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& kind : threadKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EXIT(stopFromThePoolsOwnThread(kind.post), testing::ExitedWithCode(clean), "");
        EXPECT_EXIT(exitFromThePoolsOwnThread(kind.post), testing::ExitedWithCode(clean), "");
    }
}

}  // namespace
