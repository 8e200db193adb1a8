/*
 * Starts a program, looked up through PATH, as a child whose output goes to a file. The caller
 * either gets the pid to wait for, or has the wait done here and learns whether the child exited
 * with code 0.
 */
#include "peers/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace peers {

pid_t start_tool(const std::vector<std::string>& arguments, const std::string& output_file) {
    if (arguments.empty()) return -1;
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    // Comes after descriptor 1 is opened, so both streams share that one appending file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool run_tool(const std::vector<std::string>& arguments, const std::string& output_file) {
    const pid_t pid = start_tool(arguments, output_file);
    int status = 0;
    // A failed start gives -1 and must not reach waitpid, where -1 means whichever child ends
    // next.
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace peers
