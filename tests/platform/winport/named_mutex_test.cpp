/*
 * Checks that a named mutex has one owner at a time, between processes and within one. A helper
 * program, MUTEX_HOLDER, takes the mutex in a second process and is killed to show that ownership
 * ends with its process. Every test first sets up a temporary folder for the variable that decides
 * where mutexes live, which keeps its names apart from those in real use.
 */
#include "winport/named_mutex.h"

#include <chrono>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "hang_guard.h"
#include "temp_folder.h"
#include "winport/process.h"

using winport::NamedMutex;

namespace {

// Polls `condition` until it holds (or the guard runs out).
template <typename Condition>
bool eventually(Condition condition) {
    return hang_guard::poll_until(condition, std::chrono::seconds(5), std::chrono::milliseconds(5));
}

TEST(NamedMutex, SecondProcessIsRefusedUntilTheOwnerIsKilled) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    const std::wstring name = L"3f1c0a9e5d7b2c4a8e6f0b1d3c5a7e9f";
    ASSERT_FALSE(NamedMutex::is_held(name));

    const winport::SpawnResult holder = winport::start_process(widen(MUTEX_HOLDER), {name});
    ASSERT_TRUE(holder.ok()) << holder.error;
    // start_process returns before the helper has taken the mutex. Without this wait the test
    // could take it first, and the helper would exit with 2.
    ASSERT_TRUE(eventually([&] { return NamedMutex::is_held(name); }));

    NamedMutex refused(name);
    EXPECT_EQ(refused.result(), NamedMutex::Result::already_exists);
    EXPECT_FALSE(refused.owned());

    // SIGKILL lets no destructor run in the helper, so the mutex can only come free through the
    // system's own cleanup. The waitpid below makes sure the process has ended before the mutex is
    // asked about again.
    kill(holder.pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(holder.pid, &status, 0), holder.pid);
    ASSERT_TRUE(WIFSIGNALED(status));  // it was still holding, not refused

    EXPECT_FALSE(NamedMutex::is_held(name));
    NamedMutex taken(name);
    EXPECT_EQ(taken.result(), NamedMutex::Result::created);
}

TEST(NamedMutex, OneOwnerPerNameUntilReleased) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    NamedMutex first(L"Logging_user/with\\odd:chars");
    ASSERT_TRUE(first.owned());
    // Each unnamed mutex lives only until the end of its statement, so one that gets ownership
    // gives it up before the next line runs.
    EXPECT_EQ(NamedMutex(L"Logging_user/with\\odd:chars").result(), NamedMutex::Result::already_exists);
    EXPECT_TRUE(NamedMutex(L"another").owned());

    first.release();
    EXPECT_FALSE(NamedMutex::is_held(L"Logging_user/with\\odd:chars"));
    // The name can be taken again although first still exists: release() is enough, without
    // destroying the object.
    EXPECT_TRUE(NamedMutex(L"Logging_user/with\\odd:chars").owned());
    EXPECT_EQ(NamedMutex(L"").result(), NamedMutex::Result::failed);
}

TEST(NamedMutex, FallsBackToAPrivateFolderWithoutRuntimeDir) {
    TempFolder tmp("TMPDIR");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    {
        // The block destroys the mutex before XDG_RUNTIME_DIR is put back, so it is taken, queried
        // and released under the same folder.
        NamedMutex mutex(L"fallback");
        EXPECT_TRUE(mutex.owned());
        EXPECT_TRUE(NamedMutex::is_held(L"fallback"));
    }
    if (runtime) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    const auto folder = tmp.path() / ("mirvo-" + std::to_string(getuid()));
    // The user id is part of the folder's name because a temporary folder is usually shared; user
    // 1000 gets mirvo-1000, with rights for the owner and nobody else.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
