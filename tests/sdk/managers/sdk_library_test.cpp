#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::size_t threadCount() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                                  std::filesystem::directory_iterator{}));
}

}  // namespace

TEST(SdkLibrary, LoadsWithoutStartingThreadsAndExportsOnlyItsInterface) {
    const std::size_t before = threadCount();
    void* library = ::dlopen(SDK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    EXPECT_EQ(threadCount(), before);
    for (const char* exported : {"SDKInitialize", "SDKInitIMService", "SDKShutdown"})
        EXPECT_NE(::dlsym(library, exported), nullptr) << exported;
    // The managers are the library's own (parlo::manager::configMgr, ::accountMgr).
    for (const char* hidden : {"_ZN5parlo7manager9configMgrE", "_ZN5parlo7manager10accountMgrE"})
        EXPECT_EQ(::dlsym(library, hidden), nullptr) << hidden;
    EXPECT_EQ(::dlclose(library), 0);
}
