// The main of a test program whose cases each need a process of their own (a sign-in through the
// bridge: the SDK, once shut down, never starts again in that process). Run with one case, the
// case runs here; run with more (as ctest runs a suite), each runs in a new process of this
// program, in order, and the program fails when one of them failed.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "self_run.h"

namespace {

// The full names of the cases the filter selects, as the program itself lists them.
std::vector<std::string> selected_cases(const std::string& filter) {
    const std::string command =
        "'" + self_run::program() + "' --gtest_list_tests '--gtest_filter=" + filter + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> listing(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> cases;
    if (!listing) return cases;
    std::string suite;
    char line[1024];
    while (std::fgets(line, sizeof line, listing.get())) {
        std::string text(line);
        const std::string::size_type end = text.find_first_of(" \n#", text[0] == ' ' ? 2 : 0);
        if (text[0] != ' ')
            suite = text.substr(0, end);
        else
            cases.push_back(suite + text.substr(2, end - 2));
    }
    return cases;
}

}  // namespace

int main(int argc, char** argv) {
    // Windows of the UI toolkit never need a display in tests; a caller may still choose one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    const std::vector<std::string> cases = selected_cases(GTEST_FLAG_GET(filter));
    if (cases.size() <= 1) return RUN_ALL_TESTS();
    std::vector<std::string> failed;
    for (const std::string& name : cases)
        if (!self_run::passes({"--gtest_filter=" + name})) failed.push_back(name);
    std::printf("%zu cases, each in a process of its own: %zu failed\n", cases.size(), failed.size());
    for (const std::string& name : failed) std::printf("  failed: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
