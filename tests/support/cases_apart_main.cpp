// The main of a test program whose cases each need a process of their own (a sign-in through the
// bridge: the SDK, once shut down, never starts again in that process). Run with one case, the
// case runs here; run with more (as ctest runs a suite), each runs in a new process of this
// program, in order, and the program fails when one of them failed.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// This program's own file (the shell of a listing would read its own at /proc/self/exe).
const std::string& program() {
    static const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    return path;
}

// The full names of the cases the filter selects, as the program itself lists them.
std::vector<std::string> selected_cases(const std::string& filter) {
    const std::string command = "'" + program() + "' --gtest_list_tests '--gtest_filter=" + filter + "'";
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

// Runs the one case in a new process of this program; true when it passed.
bool passes_alone(const std::string& name) {
    std::string self = program();
    std::string filter = "--gtest_filter=" + name;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
        if (!passes_alone(name)) failed.push_back(name);
    std::printf("%zu cases, each in a process of its own: %zu failed\n", cases.size(), failed.size());
    for (const std::string& name : failed) std::printf("  failed: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
