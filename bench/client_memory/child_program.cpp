/*
 * Starts a program with its output piped to a reader thread, lets the caller wait for a text or
 * for the exit, and sums memory over a process tree. The reader appends to output_ under lock_ and
 * signals changed_, on which wait_for sleeps. A successful waitpid, in wait_exit or stop, sets
 * ended_, so the pid is not waited for again.
 */
#include "child_program.h"

#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_tree.h"

namespace client_memory {

using namespace std::chrono_literals;

child_program::child_program(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment) {
    int ends[2];
    if (pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    // posix_spawn returns an error number and may leave pid_ unspecified, so a failure is stored
    // as -1, the value started() and stop() test.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, read() would never report the end of the output and
    // the reader would not finish.
    close(ends[1]);
    if (pid_ <= 0) {
        close(ends[0]);
        return;
    }
    reader_ = std::thread([this, from = ends[0]] { read_output(from); });
}

child_program::~child_program() {
    // Stopping comes before joining, since the reader leaves its loop only once the pipe's write
    // ends are closed.
    stop();
    if (reader_.joinable()) reader_.join();
}

void child_program::read_output(int from) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(from, buffer, sizeof buffer)) > 0) {
        std::lock_guard guard(lock_);
        output_.append(buffer, static_cast<size_t>(got));
        changed_.notify_all();
    }
    close(from);
    std::lock_guard guard(lock_);
    output_ended_ = true;
    changed_.notify_all();
}

bool child_program::wait_for(const std::string& text, std::chrono::milliseconds limit) {
    std::unique_lock guard(lock_);
    // The wait also ends when the output does; the second search, still under the lock, tells a
    // found text from that or a timeout.
    return changed_.wait_for(guard, limit, [&] {
        return output_.find(text) != std::string::npos || output_ended_;
    }) && output_.find(text) != std::string::npos;
}

std::string child_program::output() const {
    std::lock_guard guard(lock_);
    return output_;
}

int child_program::wait_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!ended_ && pid_ > 0) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_) {
            ended_ = true;
            break;
        }
        // ended_ stays false here, which lets stop() tell a timeout from an end by signal, also
        // reported as -1.
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(20ms);
    }
    return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

void child_program::stop() {
    if (pid_ <= 0 || ended_) return;
    // Collected before the signal, because children of an ended process get another parent and
    // could no longer be found below pid_.
    std::vector<pid_t> below;
    for (const auto& process : process_tree::below(pid_))
        if (process.pid != pid_) below.push_back(process.pid);
    kill(pid_, SIGTERM);
    if (wait_exit(15s) < 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status_, 0);
        ended_ = true;
    }
    // The helpers it started end with it; any left is ended here.
    for (pid_t helper : below)
        if (kill(helper, 0) == 0) kill(helper, SIGKILL);
}

tree_memory measure_tree(pid_t root) {
    tree_memory memory;
    for (const auto& process : process_tree::below(root)) {
        memory.rss_kib += process.resident_kib;
        memory.pss_kib += process.proportional_kib;
        ++memory.processes;
        memory.names += (memory.names.empty() ? "" : " ") + process.name;
    }
    return memory;
}

tree_memory settled_tree(pid_t root, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    tree_memory last = measure_tree(root);
    int steady = 0;
    while (steady < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(500ms);
        const tree_memory now = measure_tree(root);
        // With a last reading of 200000 KiB, a change under 2000 KiB counts as steady; a different
        // process count starts over.
        steady = std::labs(now.rss_kib - last.rss_kib) * 100 < last.rss_kib && now.processes == last.processes
                     ? steady + 1
                     : 0;
        last = now;
    }
    return last;
}

}  // namespace client_memory
