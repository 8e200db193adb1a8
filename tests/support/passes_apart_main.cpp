// The main of a test program whose cases share what lives until the process ends and cannot be
// made again in it (the bridge fixture: one SDK per process, signed in once, its logs and
// one-time notices kept). Run once, the program runs here; run with --gtest_repeat=N, each pass
// runs in a new process of this program, with the same arguments, so each starts as the first
// did, and the program fails when a pass failed.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "self_run.h"

int main(int argc, char** argv) {
    // Windows of the UI toolkit never need a display in tests; a caller may still choose one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<std::string> once;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--gtest_repeat=", 0) != 0) once.emplace_back(argv[i]);
    ::testing::InitGoogleTest(&argc, argv);
    const int passes = GTEST_FLAG_GET(repeat);
    if (passes == 1 || GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    int failed = 0;
    for (int pass = 1; passes < 0 || pass <= passes; ++pass) {
        std::printf("\nPass %d, in a process of its own . . .\n", pass);
        std::fflush(stdout);
        if (self_run::passes(once)) continue;
        ++failed;
        if (GTEST_FLAG_GET(fail_fast)) break;
    }
    std::printf("%d passes, each in a process of its own: %d failed\n", passes, failed);
    return failed == 0 ? 0 : 1;
}
