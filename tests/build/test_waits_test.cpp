// Every wait of the tests' own for a state gives up no earlier than the hang guard's floor.
#include "test_waits.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Runs the scan over the real source tree. ADD_FAILURE does not end the test, so one run reports
// each wait found, and an empty result passes.
TEST(TestWaits, TheTestsWaitThroughTheHangGuard) {
    for (const std::string& wait : test_waits::waits_off_the_guard(test_folders::source()))
        ADD_FAILURE() << wait << ": a wait takes its limit through hang_guard::limit or polls with "
                      << "hang_guard::poll_until (docs/testing.md)";
}

class ScannedTests : public ::testing::Test {
protected:
    // `path` is relative to the temporary tree. The folders come first because std::ofstream
    // creates none, and the unnamed stream closes at the end of its statement, so the text is on
    // disk before a scan reads it.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((tree_.path() / path).parent_path());
        std::ofstream(tree_.path() / path) << text;
    }

    TempFolder tree_;
};

TEST_F(ScannedTests, FindsWaitsOfTheirOwnButNotGuardedOnesLooksOrTheProduct) {
    write("tests/a/waits_test.cpp",
          "void f() {\n"
          "    const auto limit = std::chrono::steady_clock::now() + 10s;\n"
          "    const auto guarded = std::chrono::steady_clock::now() + hang_guard::limit(10s);\n"
          "    while (!done() && clock_type::now() < guarded) std::this_thread::sleep_for(1ms);\n"
          "    for (int i = 0; i < 3000; ++i) {\n"
          "        if (done()) return;\n"
          "        std::this_thread::sleep_for(std::chrono::milliseconds(1));\n"
          "    }\n"
          "    for (const auto& item : items) std::this_thread::yield();\n"
          "    future.wait_for(std::chrono::seconds(5));\n"
          "    future.wait_for(0ms);\n"
          "    future.wait_for(hang_guard::limit(5s));\n"
          "    changed.wait_for(lock, 10s, [&] { return done(); });\n"
          "    copy.wait_for(\"a line\", 20s);\n"
          "    events.wait_for(kind, 0);\n"
          "    // std::this_thread::sleep_for(10ms); in a comment\n"
          "    log(\"sleep_for(10ms)\");\n"
          "    std::this_thread::sleep_for(100ms);\n"
          "    const auto step = std::chrono::system_clock::now() + kPingAgainAfter;\n"
          "}\n");
    // An unguarded deadline and a sleep in the guard's own file must bring no finding.
    write("tests/support/fixtures/hang_guard/hang_guard.h",
          "inline bool poll() { const auto d = std::chrono::steady_clock::now() + x; sleep_for(step); }\n");
    // A sleep outside tests/ must bring none either.
    write("src/a/worker.cpp", "void w() { std::this_thread::sleep_for(10ms); }\n");
    EXPECT_EQ(test_waits::waits_off_the_guard(tree_.path()),
              (std::vector<std::string>{
                  "tests/a/waits_test.cpp:2: a deadline not taken through hang_guard::limit",
                  "tests/a/waits_test.cpp:19: a deadline not taken through hang_guard::limit",
                  "tests/a/waits_test.cpp:10: wait_for with a limit of its own (std::chrono::seconds(5))",
                  "tests/a/waits_test.cpp:13: wait_for with a limit of its own (10s)",
                  "tests/a/waits_test.cpp:7: a poll that gives up after a count of steps, not through the hang guard",
                  "tests/a/waits_test.cpp:18: a fixed sleep, no wait for a state",
              }));
}

}  // namespace
