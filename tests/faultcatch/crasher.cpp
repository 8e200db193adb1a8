// Loads the crash handler library the way the host does, then crashes as its first argument says:
// "null", "abort" or "recursion". Arguments: <how> <library> [<uploader stand-in>].
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/resource.h>

namespace {

volatile int* volatile null_target = nullptr;
volatile int depth_guard = 1;

__attribute__((noinline)) void crash_by_null_write() {
    *null_target = 1;
}

__attribute__((noinline)) void crash_by_abort() {
    std::abort();
    depth_guard = 0;  // keeps the call from being the function's last instruction
}

__attribute__((noinline)) int crash_by_recursion(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (depth_guard) return crash_by_recursion(depth + 1) + frame[0];
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    // No core file from the tests' crashes.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    void* library = dlopen(argv[2], RTLD_NOW);
    if (library == nullptr) return 3;
    if (argc > 3) {
        auto use_uploader =
            reinterpret_cast<void (*)(const char*)>(dlsym(library, "faultcatch_use_uploader_for_test"));
        if (use_uploader == nullptr) return 4;
        use_uploader(argv[3]);
    }
    // Preloaded by some tests: from here on the heap and stdio must stay untouched.
    if (auto arm = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "heap_guard_arm"))) arm();
    if (std::strcmp(argv[1], "null") == 0) crash_by_null_write();
    if (std::strcmp(argv[1], "abort") == 0) crash_by_abort();
    if (std::strcmp(argv[1], "recursion") == 0) return crash_by_recursion(0);
    return 5;
}
