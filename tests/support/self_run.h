#pragma once

// A test program's main that runs parts of its work in new processes of the program itself.
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace self_run {

// This program's own file (the shell of a listing would read its own at /proc/self/exe).
inline const std::string& program() {
    static const std::string path = std::filesystem::read_symlink("/proc/self/exe").string();
    return path;
}

// Starts this program again with `arguments`: its process, or 0 when it could not start.
inline pid_t start(std::vector<std::string> arguments) {
    std::string self = program();
    std::vector<char*> argv{self.data()};
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return child;
}

// Runs this program again with `arguments` and waits for it; true when it ended with status 0.
inline bool passes(std::vector<std::string> arguments) {
    const pid_t child = start(std::move(arguments));
    if (child == 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace self_run
