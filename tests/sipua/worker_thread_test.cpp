// The SIP agent's worker threads: one its stop's bound left running keeps the library it runs in
// mapped when that library is let go (callpad's end unloads libsipua.so with callpad.dll).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "test_folders.h"

namespace {

TEST(SipWorkerThreads, AThreadTheStopLeftKeepsItsLibraryMapped) {
    const std::string path = test_folders::test_bin("/sipua_worker_probe.dll");
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto leave = reinterpret_cast<bool (*)()>(dlsym(library, "probe_leave_worker"));
    const auto release = reinterpret_cast<void (*)()>(dlsym(library, "probe_release_worker"));
    ASSERT_TRUE(leave && release) << dlerror();
    ASSERT_FALSE(leave()) << "the stop was meant to leave the thread";
    dlclose(library);
    // Unmapped, the thread would come back into code that is gone: it is left waiting then.
    ASSERT_NE(dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library a left thread runs in was unmapped";
    release();
}

}  // namespace
